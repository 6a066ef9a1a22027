// A filesystem of one file, /stdout, that takes every write and fails
// every close with EIO, as a file on a network filesystem does whose
// server refuses the data only when the file is closed.  The tests give a
// program this file as its standard output.
//
// usage: close_fails_fs MOUNTPOINT
//
// Mounts the filesystem, writes "mounted" and a newline to standard output
// and serves it until SIGTERM or SIGINT, then unmounts it.  When it cannot
// be mounted (no /dev/fuse, no permission) it says why on standard error
// and exits with status 77.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const file = "/stdout";

// What was written to the file, kept so that it can be read back.
std::string data;

int get_attributes(const char* path, struct stat* st, fuse_file_info* /*fi*/)
{
    *st = {};
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
    } else if (std::strcmp(path, file) == 0) {
        st->st_mode = S_IFREG | 0666;
        st->st_nlink = 1;
        st->st_size = static_cast<off_t>(data.size());
    } else {
        return -ENOENT;
    }
    return 0;
}

int open_file(const char* path, fuse_file_info* fi)
{
    if (std::strcmp(path, file) != 0)
        return -ENOENT;
    fi->direct_io = 1;  // every write and read comes here, none stays in the page cache
    return 0;
}

int truncate_file(const char* /*path*/, off_t size, fuse_file_info* /*fi*/)
{
    data.resize(static_cast<std::size_t>(size));
    return 0;
}

int write_file(const char* /*path*/, const char* buf, std::size_t size, off_t offset,
               fuse_file_info* /*fi*/)
{
    auto at = static_cast<std::size_t>(offset);
    if (data.size() < at + size)
        data.resize(at + size);
    data.replace(at, size, buf, size);
    return static_cast<int>(size);
}

int read_file(const char* /*path*/, char* buf, std::size_t size, off_t offset,
              fuse_file_info* /*fi*/)
{
    auto at = std::min(static_cast<std::size_t>(offset), data.size());
    std::size_t n = std::min(size, data.size() - at);
    std::memcpy(buf, data.data() + at, n);
    return static_cast<int>(n);
}

// close(2) returns what the flush of its descriptor returns.
int flush_file(const char* /*path*/, fuse_file_info* /*fi*/) { return -EIO; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MOUNTPOINT\n", argv[0]);
        return 2;
    }
    fuse_operations ops{};
    ops.getattr = get_attributes;
    ops.open = open_file;
    ops.truncate = truncate_file;
    ops.write = write_file;
    ops.read = read_file;
    ops.flush = flush_file;

    char* args_v[] = {argv[0]};
    fuse_args args = FUSE_ARGS_INIT(1, args_v);
    fuse* fs = fuse_new(&args, &ops, sizeof ops, nullptr);
    if (fs == nullptr)
        return 77;
    if (fuse_mount(fs, argv[1]) != 0) {
        fuse_destroy(fs);
        return 77;  // libfuse has said why
    }
    int status = 1;
    if (fuse_set_signal_handlers(fuse_get_session(fs)) == 0) {
        std::puts("mounted");
        std::fflush(stdout);
        status = fuse_loop(fs) == 0 ? 0 : 1;
        fuse_remove_signal_handlers(fuse_get_session(fs));
    }
    fuse_unmount(fs);
    fuse_destroy(fs);
    return status;
}
