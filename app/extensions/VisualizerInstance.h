#pragma once

#include "abi/VisualizerPluginAbi.h"

#include <QString>
#include <memory>

namespace quavera {

// One instance of a visualizer's principal class; destroyed with this object.
class VisualizerInstance {
public:
    // Nullptr when the class makes no instance.
    static std::unique_ptr<VisualizerInstance> create(const quavera_visualizer_class& cls,
                                                      const quavera_visualizer_host& host);
    ~VisualizerInstance();
    VisualizerInstance(const VisualizerInstance&) = delete;
    VisualizerInstance& operator=(const VisualizerInstance&) = delete;

    // loadUI; false when the instance refuses to be shown.
    bool loadUI(quavera_visualizer_ui& ui);
    void render(uint32_t* pixels, int width, int height, int stride);

private:
    VisualizerInstance(const quavera_visualizer_class& cls, quavera_visualizer* instance)
        : class_(cls), instance_(instance) {}

    const quavera_visualizer_class& class_;
    quavera_visualizer* instance_;
};

// The principal class of loaded visualizer code, or nullptr with the reason in
// *error when the code does not follow this version of the contract.
const quavera_visualizer_class* visualizerClassOf(void* code, QString* error);

} // namespace quavera
