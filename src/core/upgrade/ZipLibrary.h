#pragma once

#include "core/Result.h"

#include <zip.h>

namespace velcrest::upgrade {

// libzip, loaded when a package is first read rather than at every start: it
// brings the system's cryptography library with it, which costs the program's
// start a few milliseconds and more than a megabyte of memory for a window that
// reads packages only during an upgrade.
struct ZipLibrary {
#define VELCREST_ZIP_FUNCTIONS(X)                                                                                      \
    X(zip_error_init)                                                                                                  \
    X(zip_error_fini)                                                                                                  \
    X(zip_error_strerror)                                                                                              \
    X(zip_source_buffer_create)                                                                                        \
    X(zip_source_free)                                                                                                 \
    X(zip_open_from_source)                                                                                            \
    X(zip_discard)                                                                                                     \
    X(zip_get_num_entries)                                                                                             \
    X(zip_get_name)                                                                                                    \
    X(zip_stat_init)                                                                                                   \
    X(zip_stat_index)                                                                                                  \
    X(zip_file_get_external_attributes)                                                                                \
    X(zip_fopen_index)                                                                                                 \
    X(zip_fread)                                                                                                       \
    X(zip_fclose)
#define VELCREST_ZIP_MEMBER(name) decltype(&::name) name = nullptr;
    VELCREST_ZIP_FUNCTIONS(VELCREST_ZIP_MEMBER)
#undef VELCREST_ZIP_MEMBER

    enum class Status { Ready, NotLoaded };
    using Loaded = Result<Status, const ZipLibrary*>;
    // The library, loaded on the first call; a failure gives the reason it
    // cannot be.
    static Loaded get();
};

} // namespace velcrest::upgrade
