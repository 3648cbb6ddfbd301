/* Plain-C contract between the player and its decoder bundles.
 *
 * A decoder bundle is <Name>.bundle/<Name>.so. After dlopen the host looks up
 * the four functions below, calls quavera_decoder_abi_version() first and
 * refuses the bundle when it does not return QUAVERA_DECODER_ABI_VERSION.
 * No C++ type crosses this boundary; FILE* is shared because both sides use
 * the same C library. The CMake target is quavera_decoder_abi. */
#ifndef QUAVERA_DECODER_PLUGIN_ABI_H
#define QUAVERA_DECODER_PLUGIN_ABI_H

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QUAVERA_DECODER_ABI_VERSION 1

/* The bundle's principal class instance; opaque to the host. */
typedef struct quavera_decoder quavera_decoder;

typedef int (*quavera_decoder_abi_version_fn)(void);
/* Returns NULL when no instance can be made. */
typedef quavera_decoder* (*quavera_decoder_create_fn)(void);
/* Decodes the whole stream (opened for reading by the host, positioned at
 * the file's start) into the file named by quavera_temp_wav_path(). The
 * stream stays open and belongs to the host. Returns 0 when the decoder
 * reached its summary, non-zero when it refused the input or failed. */
typedef int (*quavera_decoder_decode_fn)(quavera_decoder* decoder, FILE* stream);
typedef void (*quavera_decoder_destroy_fn)(quavera_decoder* decoder);

#define QUAVERA_DECODER_ABI_VERSION_SYMBOL "quavera_decoder_abi_version"
#define QUAVERA_DECODER_CREATE_SYMBOL "quavera_decoder_create"
#define QUAVERA_DECODER_DECODE_SYMBOL "quavera_decoder_decode"
#define QUAVERA_DECODER_DESTROY_SYMBOL "quavera_decoder_destroy"

/* Overrides the private directory of quavera_temp_wav_path(), for tests. */
#define QUAVERA_TEMP_DIR_ENV "QUAVERA_TEMP_DIR"
#define QUAVERA_TEMP_WAV_NAME "qvttf.wav"

/* Creates (mode 0700) or checks the directory: it must be a real directory,
 * not a link, owned by the user and closed to everyone else, so no other
 * local user can plant a file or link in it. */
static inline int quavera_private_dir_ok(const char* dir) {
    struct stat st;
    if (mkdir(dir, 0700) != 0 && errno != EEXIST)
        return -1;
    if (lstat(dir, &st) != 0)
        return -1;
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

/* Writes the temporary WAV path into buf: "qvttf.wav" inside
 * $QUAVERA_TEMP_DIR, else $XDG_RUNTIME_DIR/quavera, else /tmp/quavera-<uid>.
 * The directory is created or checked on each call. Returns 0, or -1 with
 * errno set when no safe directory can be had or buf is too small. */
static inline int quavera_temp_wav_path(char* buf, size_t size) {
    char dir[4096];
    const char* env = getenv(QUAVERA_TEMP_DIR_ENV);
    const char* xdg = getenv("XDG_RUNTIME_DIR");
    int n;
    if (env != NULL && env[0] != '\0')
        n = snprintf(dir, sizeof dir, "%s", env);
    else if (xdg != NULL && xdg[0] == '/')
        n = snprintf(dir, sizeof dir, "%s/quavera", xdg);
    else
        n = snprintf(dir, sizeof dir, "/tmp/quavera-%lu", (unsigned long)geteuid());
    if (n < 0 || (size_t)n >= sizeof dir) {
        errno = ENAMETOOLONG;
        return -1;
    }
    if (quavera_private_dir_ok(dir) != 0)
        return -1;
    n = snprintf(buf, size, "%s/%s", dir, QUAVERA_TEMP_WAV_NAME);
    if (n < 0 || (size_t)n >= size) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return 0;
}

#ifdef __cplusplus
}
#endif

#endif
