/*
 * Wraps the C function table of a visualizer in an object that creates, drives and destroys one
 * instance. visualizerClassOf must approve the table first, because the methods call its functions
 * without testing them for null. The table is held by reference, so the loaded code it lives in
 * has to outlast the object.
 */
#include "app/extensions/VisualizerInstance.h"

#include <QString>
#include <dlfcn.h>

namespace quavera {

std::unique_ptr<VisualizerInstance>
VisualizerInstance::create(const quavera_visualizer_class& cls,
                           const quavera_visualizer_host& host) {
    // The instance receives the address of host, not a copy, so host must outlive it.
    quavera_visualizer* instance = cls.create(&host);
    if (!instance)
        return nullptr;
    return std::unique_ptr<VisualizerInstance>(new VisualizerInstance(cls, instance));
}

VisualizerInstance::~VisualizerInstance() {
    class_.destroy(instance_);
}

bool VisualizerInstance::loadUI(quavera_visualizer_ui& ui) {
    return class_.load_ui(instance_, &ui) == 0;
}

void VisualizerInstance::render(uint32_t* pixels, int width, int height, int stride) {
    class_.render(instance_, pixels, width, height, stride);
}

const quavera_visualizer_class* visualizerClassOf(void* code, QString* error) {
    // Checks go from the symbol to the version to the functions, since each step reads memory that
    // only the one before has shown to be there.
    const auto principal = reinterpret_cast<quavera_visualizer_class_fn>(
        ::dlsym(code, QUAVERA_VISUALIZER_CLASS_SYMBOL));
    if (!principal) {
        *error =
            QStringLiteral("it exports no %1").arg(QLatin1String(QUAVERA_VISUALIZER_CLASS_SYMBOL));
        return nullptr;
    }
    const quavera_visualizer_class* cls = principal();
    // Only the version field is known to exist before the version is checked.
    if (!cls || cls->abi_version != QUAVERA_VISUALIZER_ABI_VERSION) {
        *error = QStringLiteral("it follows plug-in ABI version %1, this host knows version %2")
                     .arg(cls ? cls->abi_version : 0)
                     .arg(QUAVERA_VISUALIZER_ABI_VERSION);
        return nullptr;
    }
    if (!cls->create || !cls->load_ui || !cls->render || !cls->destroy) {
        *error = QStringLiteral("its principal class lacks a function");
        return nullptr;
    }
    return cls;
}

} // namespace quavera
