/* Plain-C contract between the player and its visualizer bundles.
 *
 * A visualizer bundle is <Name>.bundle/<Name>.so. After dlopen the host looks
 * up the one exported function QUAVERA_VISUALIZER_CLASS_SYMBOL, which returns
 * the bundle's principal class: a table whose first field is the ABI version.
 * The host reads the rest of the table only when that version equals
 * QUAVERA_VISUALIZER_ABI_VERSION. No C++ type crosses this boundary.
 *
 * The visualizer draws into pixels the host owns and shows in its visualizer
 * window; it reaches the sound through the host table it is given. Every call
 * in both directions is made on the host's main thread. */
#ifndef QUAVERA_VISUALIZER_PLUGIN_ABI_H
#define QUAVERA_VISUALIZER_PLUGIN_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QUAVERA_VISUALIZER_ABI_VERSION 1
#define QUAVERA_VISUALIZER_CLASS_SYMBOL "quavera_visualizer_principal_class"

/* The most frames copy_recent_samples hands out in one call. */
#define QUAVERA_VISUALIZER_MAX_FRAMES 16384

/* What the host offers an instance; valid for the instance's whole life. */
typedef struct quavera_visualizer_host {
    int abi_version;
    void* context; /* pass back unchanged */
    /* Copies the newest `frames` played frames into `out` (2 * frames floats,
     * interleaved stereo, -1.0 to 1.0, oldest first); frames not played yet
     * and times when nothing plays read as silence. Stores the rate in Hz in
     * *sample_rate when that is not NULL (0 when unknown). Returns the frames
     * written: `frames` clipped to QUAVERA_VISUALIZER_MAX_FRAMES, 0 for a bad
     * request. */
    int (*copy_recent_samples)(void* context, float* out, int frames, int* sample_rate);
} quavera_visualizer_host;

/* What load_ui asks of the host's window. */
typedef struct quavera_visualizer_ui {
    int frame_interval_ms; /* time between render calls, 10 to 1000 */
    int width, height;     /* preferred size of the drawing in pixels */
} quavera_visualizer_ui;

typedef struct quavera_visualizer quavera_visualizer; /* opaque to the host */

/* The principal class. */
typedef struct quavera_visualizer_class {
    int abi_version; /* QUAVERA_VISUALIZER_ABI_VERSION */
    const char* name;
    /* init: a new instance, or NULL when none can be made. */
    quavera_visualizer* (*create)(const quavera_visualizer_host* host);
    /* loadUI: fills in how the instance wants to be shown; returns 0 when it
     * is ready to render, non-zero to refuse. */
    int (*load_ui)(quavera_visualizer* visualizer, quavera_visualizer_ui* ui);
    /* Draws one frame into `pixels`: `height` rows of `stride` pixels, each
     * 0xAARRGGBB in a uint32_t (alpha is ignored), of which `width` show. */
    void (*render)(quavera_visualizer* visualizer, uint32_t* pixels, int width, int height,
                   int stride);
    void (*destroy)(quavera_visualizer* visualizer);
} quavera_visualizer_class;

typedef const quavera_visualizer_class* (*quavera_visualizer_class_fn)(void);

#ifdef __cplusplus
}
#endif

#endif
