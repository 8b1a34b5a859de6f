#include <dlfcn.h>

// Mesa's software Vulkan driver leaks on a thread of its own, and the Vulkan loader unloads it
// before the leak check runs, which then cannot name any frame of those leaks. The sanitizer
// build keeps the driver loaded from the start, so that the leak suppressions can name it.
[[maybe_unused]] static const bool keptVulkanDriver =
        dlopen("libvulkan_lvp.so", RTLD_LAZY | RTLD_NODELETE) != nullptr;
