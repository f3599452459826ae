#include "core/upgrade/ZipLibrary.h"

#include <QLibrary>
#include <QStringList>

namespace velcrest::upgrade {

namespace {

struct LoadedLibrary {
    ZipLibrary functions;
    QString error;
    bool ok = false;
};

LoadedLibrary load()
{
    LoadedLibrary out;
    // The library this program was built with first; plain names where the
    // build could not tell (a DLL beside the program on Windows).
    QStringList names;
#ifdef VELCREST_LIBZIP_FILE
    names << QStringLiteral(VELCREST_LIBZIP_FILE);
#endif
    names << QStringLiteral("zip") << QStringLiteral("libzip");
    // Never unloaded (a QLibrary leaves it loaded when it goes): the resolved
    // functions stay valid for the rest of the run.
    QLibrary library;
    for (const QString& name : names) {
        library.setFileName(name);
        if (library.load())
            break;
        if (out.error.isEmpty())
            out.error = library.errorString();
    }
    if (!library.isLoaded())
        return out;
#define VELCREST_ZIP_RESOLVE(name)                                                                                     \
    out.functions.name = reinterpret_cast<decltype(&::name)>(library.resolve(#name));                                  \
    if (!out.functions.name) {                                                                                         \
        out.error = library.errorString();                                                                             \
        return out;                                                                                                    \
    }
    VELCREST_ZIP_FUNCTIONS(VELCREST_ZIP_RESOLVE)
#undef VELCREST_ZIP_RESOLVE
    out.error.clear();
    out.ok = true;
    return out;
}

} // namespace

ZipLibrary::Loaded ZipLibrary::get()
{
    static const LoadedLibrary loaded = load();
    if (!loaded.ok)
        return Loaded::failure(Status::NotLoaded, loaded.error);
    return Loaded::success(&loaded.functions);
}

} // namespace velcrest::upgrade
