/*
 * Reads parts whole out of a zip archive and writes new archives through libzip. In the writer,
 * add() and addLater() only register sources; libzip fetches and compresses their bytes inside
 * close(). What the sources point at, the strings in held_ and the Later objects in later_, must
 * therefore stay alive and in place until the archive is closed or discarded. A writer destroyed
 * without a successful close() discards its archive.
 */
#include "XlsxZip.h"

#include "XlsReportError.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <exception>
#include <zip.h>

namespace xlsx {

namespace {

QString fileLabel(const QString& path) { return QFileInfo(path).fileName(); }

// zlib's default level, as spreadsheet programs write: libzip's own default (the best compression)
// takes three times as long for a file about 1 % smaller.
constexpr zip_uint32_t DeflateLevel = 6;

// Adds a part compressed at DeflateLevel; false when libzip refuses it (the source is freed unless the
// archive took it).
bool addPart(zip_t* zip, const std::string& name, zip_source_t* src)
{
    if (!src)
        return false;
    // With ZIP_FL_OVERWRITE a second part of the same name replaces the first instead of failing.
    const zip_int64_t index = zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(src);
        return false;
    }
    // From here on the archive owns the source, so a failure must not free it.
    return zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, DeflateLevel) == 0;
}

}  // namespace

ZipReader::ZipReader(const QString& path) : path_(path)
{
    // Checked first so that a missing file gets its own message and is not reported as a damaged
    // one.
    if (!QFileInfo::exists(path))
        throw XlsReportError(QStringLiteral("テンプレートファイル「%1」が見つかりません").arg(path));
    int err = 0;
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!zip_) {
        // A failed zip_open leaves no archive to ask, so the text is made from the code. It is
        // copied into why before zip_error_fini releases it.
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        const QString why = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw XlsReportError(QStringLiteral("テンプレートファイル「%1」が壊れています（%2）").arg(fileLabel(path), why));
    }
}

ZipReader::~ZipReader()
{
    if (zip_)
        zip_discard(zip_);
}

bool ZipReader::contains(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), 0) >= 0; }

std::string ZipReader::read(const std::string& name) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    // Builds the exception and leaves the throw to the caller, so each failing branch visibly ends
    // there.
    const auto fail = [&](const char* why) {
        return XlsReportError(QStringLiteral("テンプレートファイル「%1」の %2 が読めません（%3）")
                                  .arg(fileLabel(path_), QString::fromStdString(name), QString::fromUtf8(why)));
    };
    if (zip_stat(zip_, name.c_str(), 0, &st) != 0)
        throw fail(zip_strerror(zip_));
    zip_file_t* f = zip_fopen(zip_, name.c_str(), 0);
    if (!f)
        throw fail(zip_strerror(zip_));
    std::string data(size_t(st.size), '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    // Copied before zip_fclose, which frees f and the error text with it.
    const std::string why = n < 0 ? zip_file_strerror(f) : "";
    zip_fclose(f);
    // Anything but the full size is an error: 60 bytes of an expected 100 give "short read", a
    // negative count gives libzip's own text. An empty part passes with 0 equal to 0.
    if (n != zip_int64_t(st.size))
        throw fail(n < 0 ? why.c_str() : "short read");
    return data;
}

// State of one part made on demand. Its text exists only between libzip's OPEN and CLOSE commands,
// which keeps the parts from piling up in memory.
struct ZipWriter::Later {
    std::function<std::string()> make;
    std::string data;
    size_t pos = 0;
    zip_error_t error;
    time_t mtime = time(nullptr);
    std::exception_ptr failure;  // rethrown by close()

    static zip_int64_t callback(void* user, void* out, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto* self = static_cast<Later*>(user);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            // An exception must not travel through libzip's C code, so it is kept here and libzip
            // only sees a failed open.
            try {
                self->data = self->make();
            } catch (...) {
                self->failure = std::current_exception();
                zip_error_set(&self->error, ZIP_ER_INTERNAL, 0);
                return -1;
            }
            self->pos = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // Hands out the next piece; 0 tells libzip that the part has ended. With 10000 bytes
            // and a buffer of 8192 the calls return 8192, 1808 and 0.
            const size_t n = std::min<size_t>(len, self->data.size() - self->pos);
            std::memcpy(out, self->data.data() + self->pos, n);
            self->pos += n;
            return zip_int64_t(n);
        }
        case ZIP_SOURCE_CLOSE:
            // Swapping with an empty string gives the memory back, whereas clear() may keep the
            // capacity.
            std::string().swap(self->data);
            return 0;
        // Only the time is declared valid. The size is left out because the text may not have been
        // made yet.
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(out);
            zip_stat_init(st);
            st->mtime = self->mtime;
            st->valid |= ZIP_STAT_MTIME;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, out, len);
        // Nothing to free: the object belongs to later_, not to libzip.
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The list ends with -1. Seeking is not offered, so libzip has to read the part from
            // front to back.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

ZipWriter::ZipWriter(const QString& path) : path_(path)
{
    int err = 0;
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!zip_)
        throw XlsReportError(QStringLiteral("ファイル「%1」を作成できません").arg(path));
}

ZipWriter::~ZipWriter()
{
    // Runs before held_ and later_ are destroyed, so libzip can still call back into the Later
    // objects while it frees its sources.
    if (zip_)
        zip_discard(zip_);
}

void ZipWriter::add(const std::string& name, std::string data)
{
    // The last argument 0 below means libzip neither copies nor frees the bytes. Each string sits
    // in its own allocation because growth of the vector would otherwise move short strings and
    // leave libzip with a stale address.
    held_.push_back(std::make_unique<std::string>(std::move(data)));
    zip_source_t* src = zip_source_buffer(zip_, held_.back()->data(), held_.back()->size(), 0);
    if (!addPart(zip_, name, src))
        throw XlsReportError(QStringLiteral("ファイル「%1」に %2 を書けません").arg(path_, QString::fromStdString(name)));
}

void ZipWriter::addLater(const std::string& name, std::function<std::string()> make)
{
    // Allocated singly for the same reason: l is libzip's user pointer and must not move.
    later_.push_back(std::make_unique<Later>());
    Later* l = later_.back().get();
    l->make = std::move(make);
    zip_error_init(&l->error);
    zip_source_t* src = zip_source_function(zip_, &Later::callback, l);
    if (!addPart(zip_, name, src))
        throw XlsReportError(QStringLiteral("ファイル「%1」に %2 を書けません").arg(path_, QString::fromStdString(name)));
}

void ZipWriter::close()
{
    if (zip_close(zip_) != 0) {
        // An exception from make() says more than libzip's general internal error, so it goes
        // first. zip_ stays set on failure and the destructor discards the archive.
        for (auto& l : later_)
            if (l->failure)
                std::rethrow_exception(l->failure);
        const QString why = QString::fromUtf8(zip_strerror(zip_));
        throw XlsReportError(QStringLiteral("ファイル「%1」を書けません（%2）").arg(path_, why));
    }
    // A successful zip_close has freed the handle; the destructor must not discard it again.
    zip_ = nullptr;
    for (auto& l : later_)
        zip_error_fini(&l->error);
}

}  // namespace xlsx
