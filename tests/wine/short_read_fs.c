/* A file system of one file, Add.txt, that announces more bytes than it
 * serves: its size is the one given, its reads end where the bytes given
 * end, as a file cut while it is read or a network folder that drops serves
 * it. Built for the host by the test that mounts it (test_add_list_cut.py).
 *
 *   short_read_fs BYTES SIZE MOUNTPOINT [fuse options]
 *
 * Runs in the foreground until it is unmounted. */
#define FUSE_USE_VERSION 31

#include <errno.h>
#include <fuse.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

static char* served;      /* the bytes reads return */
static size_t servedSize; /* how many */
static off_t announced;   /* the size stat gives */

static const char kName[] = "Add.txt";

static int getAttributes(const char* path, struct stat* st, struct fuse_file_info* fi) {
  (void)fi;
  memset(st, 0, sizeof *st);
  if (strcmp(path, "/") == 0) {
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
    return 0;
  }
  if (strcmp(path + 1, kName) != 0) return -ENOENT;
  st->st_mode = S_IFREG | 0644;
  st->st_nlink = 1;
  st->st_size = announced;
  return 0;
}

static int readFolder(const char* path, void* out, fuse_fill_dir_t fill, off_t offset,
                      struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
  (void)offset;
  (void)fi;
  (void)flags;
  if (strcmp(path, "/") != 0) return -ENOENT;
  fill(out, ".", NULL, 0, 0);
  fill(out, "..", NULL, 0, 0);
  fill(out, kName, NULL, 0, 0);
  return 0;
}

static int openFile(const char* path, struct fuse_file_info* fi) {
  if (strcmp(path + 1, kName) != 0) return -ENOENT;
  /* Without the page cache a short read reaches the reader as it is, rather
   * than being padded or making the kernel shrink the file's size. */
  fi->direct_io = 1;
  return 0;
}

static int readFile(const char* path, char* out, size_t size, off_t offset,
                    struct fuse_file_info* fi) {
  (void)fi;
  if (strcmp(path + 1, kName) != 0) return -ENOENT;
  if (offset < 0 || (size_t)offset >= servedSize) return 0;
  if (size > servedSize - (size_t)offset) size = servedSize - (size_t)offset;
  memcpy(out, served + offset, size);
  return (int)size;
}

static const struct fuse_operations kOperations = {
    .getattr = getAttributes,
    .readdir = readFolder,
    .open = openFile,
    .read = readFile,
};

int main(int argc, char* argv[]) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s BYTES SIZE MOUNTPOINT [fuse options]\n", argv[0]);
    return 2;
  }
  FILE* bytes = fopen(argv[1], "rb");
  if (!bytes) {
    perror(argv[1]);
    return 1;
  }
  fseek(bytes, 0, SEEK_END);
  servedSize = (size_t)ftell(bytes);
  rewind(bytes);
  served = malloc(servedSize ? servedSize : 1);
  if (!served || fread(served, 1, servedSize, bytes) != servedSize) {
    fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  fclose(bytes);
  announced = (off_t)strtoll(argv[2], NULL, 10);
  /* fuse_main takes the program's name, the mount point and the options;
   * -f keeps it in the foreground, so that the test owns the process. */
  char* fuseArguments[16] = {argv[0], "-f", argv[3]};
  int count = 3;
  for (int i = 4; i < argc && count < 15; ++i) fuseArguments[count++] = argv[i];
  return fuse_main(count, fuseArguments, &kOperations, NULL);
}
