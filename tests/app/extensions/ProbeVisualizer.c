/* A visualizer for tests: counts loads and instances, and paints red while it
 * hears sound, blue while it hears silence. */
#include "abi/VisualizerPluginAbi.h"

#include <stdlib.h>

#ifndef PROBE_ABI_VERSION
/* A build can define this beforehand to get a probe that reports another ABI version. */
#define PROBE_ABI_VERSION QUAVERA_VISUALIZER_ABI_VERSION
#endif

#define EXPORT __attribute__((visibility("default")))

struct quavera_visualizer {
    const quavera_visualizer_host* host;
};

/* The counters live in the loaded library image, so they cover all launches while it stays loaded. */
static int loads, instances, destroyed;

/* The dynamic loader runs this when it maps the library; opening a copy that is already loaded
   does not raise the count. */
__attribute__((constructor)) static void loaded(void) {
    ++loads;
}

EXPORT void probe_counts(int* loadCount, int* instanceCount, int* destroyedCount) {
    *loadCount = loads;
    *instanceCount = instances;
    *destroyedCount = destroyed;
}

static quavera_visualizer* create(const quavera_visualizer_host* host) {
    quavera_visualizer* v = calloc(1, sizeof *v);
    if (v) {
        /* Only a successful allocation counts as an instance. */
        v->host = host;
        ++instances;
    }
    return v;
}

static int load_ui(quavera_visualizer* v, quavera_visualizer_ui* ui) {
    (void)v;
    ui->frame_interval_ms = 50;
    ui->width = 200;
    ui->height = 100;
    return 0;
}

static void render(quavera_visualizer* v, uint32_t* pixels, int width, int height, int stride) {
    float samples[2 * 256];
    int rate = 0;
    int heard = 0;
    /* Fewer than 256 frames may arrive; the loop reads just those, as the rest of the array is
       uninitialised. */
    int frames = v->host->copy_recent_samples(v->host->context, samples, 256, &rate);
    for (int i = 0; i < 2 * frames; ++i)
        heard |= samples[i] != 0.0f;
    /* The stride counts pixels, not bytes. Red needs both sound and a rate of 48000, so a wrong
       rate shows as blue. */
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * stride + x] = heard && rate == 48000 ? 0xffff0000u : 0xff0000ffu;
}

static void destroy(quavera_visualizer* v) {
    ++destroyed;
    free(v);
}

static const quavera_visualizer_class probe = {PROBE_ABI_VERSION, "Probe", create,
                                               load_ui,           render,  destroy};

EXPORT const quavera_visualizer_class* quavera_visualizer_principal_class(void) {
    return &probe;
}
