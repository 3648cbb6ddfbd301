/* Plain-C contract between the player and its decoder bundles.
 *
 * A decoder bundle is <Name>.bundle/<Name>.so. After dlopen the host calls
 * quavera_decoder_abi_version() first. Version 1 bundles export the four
 * whole-file functions (create, decode, destroy); version 2 bundles export
 * those and the streaming functions. The host refuses any other version.
 * No C++ type crosses this boundary; FILE* is shared because both sides use
 * the same C library. The CMake target is quavera_decoder_abi. */
#ifndef QUAVERA_DECODER_PLUGIN_ABI_H
#define QUAVERA_DECODER_PLUGIN_ABI_H

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The version this header describes, and the oldest one hosts still load. */
#define QUAVERA_DECODER_ABI_VERSION 2
#define QUAVERA_DECODER_ABI_VERSION_WHOLE_FILE 1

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

/* Version 2: a song decoded on demand, with no temporary file.
 *
 * Samples are delivered as the WAV data the whole-file decode writes:
 * interleaved, little-endian, bytes_per_sample bytes each (8-bit unsigned,
 * 16/24/32-bit signed integers, or 32-bit IEEE floats when is_float). */
typedef struct quavera_decoder_stream quavera_decoder_stream;

typedef struct quavera_stream_format {
    uint32_t sample_rate;
    uint32_t channels;
    uint32_t bits_per_sample;
    uint32_t bytes_per_sample;
    uint32_t is_float;
    uint64_t total_frames; /* sample frames (one sample per channel) */
} quavera_stream_format;

/* Opens a stream on fd (a file opened for reading; the stream keeps its own
 * duplicate, the caller may close fd at once) and fills *format. Returns NULL
 * when the file is refused, with the reason in error (error_size bytes,
 * always terminated). Any number of streams may be open at once; each is
 * used by one thread at a time. */
typedef quavera_decoder_stream* (*quavera_decoder_stream_open_fn)(quavera_decoder* decoder, int fd,
                                                                  quavera_stream_format* format,
                                                                  char* error, size_t error_size);
/* Copies up to `frames` sample frames into buffer (frames x channels x
 * bytes_per_sample bytes). Returns the count, 0 at the end, -1 when damage
 * or a read error ended the stream. */
typedef long (*quavera_decoder_stream_read_fn)(quavera_decoder_stream* stream, void* buffer,
                                               size_t frames);
/* Moves to a sample frame exactly; 0 on success, -1 past the end. */
typedef int (*quavera_decoder_stream_seek_fn)(quavera_decoder_stream* stream, uint64_t frame);
typedef void (*quavera_decoder_stream_close_fn)(quavera_decoder_stream* stream);

#define QUAVERA_DECODER_STREAM_OPEN_SYMBOL "quavera_decoder_stream_open"
#define QUAVERA_DECODER_STREAM_READ_SYMBOL "quavera_decoder_stream_read"
#define QUAVERA_DECODER_STREAM_SEEK_SYMBOL "quavera_decoder_stream_seek"
#define QUAVERA_DECODER_STREAM_CLOSE_SYMBOL "quavera_decoder_stream_close"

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
