/*
 * Collects entries in memory and has libzip build the archive in a memory buffer when bytes() or
 * write() is called. file() and dir() return the builder so that calls can be chained. Building
 * leaves the entries as they are, so more can be added and the archive built again.
 */
#pragma once

// Builds ZIP archives for the upgrade tests (link the test with libzip).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zip.h>

namespace velcrest::test {

class ZipBuilder {
public:
    // A file entry; mode is its Unix mode (0120777 makes a symbolic link).
    ZipBuilder& file(const QString& name, const QByteArray& data, unsigned mode = 0100644)
    {
        m_entries.append({name, data, mode, false});
        return *this;
    }
    ZipBuilder& dir(const QString& name)
    {
        m_entries.append({name, {}, 040755, true});
        return *this;
    }

    // The archive's bytes; empty on failure.
    QByteArray bytes() const
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
        // zip_close() gives up one reference to out; this extra one keeps the buffer readable
        // afterwards.
        zip_source_keep(out);
        zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &error);
        zip_error_fini(&error);
        if (!z)
            return {};
        for (const Entry& e : m_entries) {
            const QByteArray name = e.name.toUtf8();
            zip_int64_t i = -1;
            if (e.directory) {
                i = zip_dir_add(z, name.constData(), ZIP_FL_ENC_UTF_8);
            } else {
                // libzip reads the data only in zip_close(), so the bytes are borrowed from
                // m_entries, which must stay unchanged until then.
                zip_source_t* s = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
                i = zip_file_add(z, name.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
                // zip_file_add() takes over s only when it succeeds.
                if (i < 0)
                    zip_source_free(s);
            }
            if (i < 0)
                continue;
            // The Unix mode sits in the upper 16 bits: 0100644 becomes 0x81A40000.
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.mode) << 16);
        }
        if (zip_close(z) != 0) {
            // A failed zip_close() leaves z open, so it must be discarded before the extra
            // reference is freed.
            zip_discard(z);
            zip_source_free(out);
            return {};
        }
        QByteArray result;
        if (zip_source_open(out) == 0) {
            char buf[4096];
            zip_int64_t n;
            while ((n = zip_source_read(out, buf, sizeof buf)) > 0)
                result.append(buf, qsizetype(n));
            zip_source_close(out);
        }
        zip_source_free(out);
        return result;
    }
    bool write(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes()) >= 0;
    }

private:
    struct Entry {
        QString name;
        QByteArray data;
        unsigned mode;
        bool directory;
    };
    QList<Entry> m_entries;
};

} // namespace velcrest::test
