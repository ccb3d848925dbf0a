// placeholder: the entry point is being written
extern "C" __attribute__((visibility("default"))) void* VSTPluginMain(void*) { return nullptr; }
