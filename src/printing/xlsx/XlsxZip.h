#pragma once
// libzip for the package: a reader of whole parts and a writer whose parts may be made only when the
// archive is written (a report's sheets are then never all held as text at once). Both throw
// XlsReportError naming the file.
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace xlsx {

class ZipReader {
public:
    explicit ZipReader(const QString& path);  // throws when missing or not a zip archive
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool contains(const std::string& name) const;
    std::string read(const std::string& name) const;  // throws when missing or unreadable

private:
    QString path_;
    zip* zip_ = nullptr;
};

class ZipWriter {
public:
    explicit ZipWriter(const QString& path);  // creates or truncates the file
    ~ZipWriter();  // discards an archive not closed
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void add(const std::string& name, std::string data);
    // The part is made by make() while the archive is written, in the order the parts were added.
    void addLater(const std::string& name, std::function<std::string()> make);
    void close();  // throws when the archive cannot be written

private:
    struct Later;
    QString path_;
    zip* zip_ = nullptr;
    std::vector<std::unique_ptr<std::string>> held_;
    std::vector<std::unique_ptr<Later>> later_;
};

}  // namespace xlsx
