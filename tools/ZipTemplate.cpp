// Packs a template kept as plain OOXML parts (one folder) into the workbook file the program reads.
// Usage: zov-ziptemplate <parts folder> <workbook file>
// Entries are the folder's files at the archive root, "[Content_Types].xml" first, then by name,
// deflated, with a fixed time stamp so that the same parts always give the same bytes.
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "zov-ziptemplate: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: zov-ziptemplate <parts folder> <workbook file>");
    const fs::path folder = argv[1];
    const fs::path output = argv[2];
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return fail("not a folder: " + folder.string());

    std::vector<std::string> entries;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file()) entries.push_back(fs::relative(it->path(), folder).generic_string());
    }
    if (ec) return fail("cannot list " + folder.string() + ": " + ec.message());
    const std::string types = "[Content_Types].xml";
    if (std::find(entries.begin(), entries.end(), types) == entries.end())
        return fail("no " + types + " in " + folder.string());
    std::sort(entries.begin(), entries.end(), [&](const std::string& a, const std::string& b) {
        if ((a == types) != (b == types)) return a == types;
        return a < b;
    });

    fs::create_directories(output.parent_path(), ec);
    const fs::path partial = output.string() + ".part";
    fs::remove(partial, ec);
    int error = 0;
    zip_t* archive = zip_open(partial.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return fail("cannot create " + partial.string());
    // 1 January 2000, local time of the archive's DOS stamp.
    const time_t stamp = 946684800;
    for (const std::string& name : entries) {
        const fs::path source = folder / name;
        zip_source_t* data = zip_source_file(archive, source.c_str(), 0, 0);
        if (!data) {
            zip_discard(archive);
            return fail("cannot read " + source.string());
        }
        const zip_int64_t index = zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            zip_discard(archive);
            return fail("cannot add " + name);
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), stamp, 0);
    }
    if (zip_close(archive) != 0) {
        const std::string why = zip_strerror(archive);
        zip_discard(archive);
        return fail("cannot write " + partial.string() + ": " + why);
    }
    fs::rename(partial, output, ec);
    if (ec) return fail("cannot replace " + output.string() + ": " + ec.message());
    return 0;
}
