#include "sqlitelibrary.h"

#include <dlfcn.h>

namespace SqliteLibrary {

LimitFunction limitFunction()
{
    // Only a library already loaded (by the driver): never a second copy,
    // whose functions would not know the driver's connections.
    void *library = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    auto *function = reinterpret_cast<LimitFunction>(dlsym(library, "sqlite3_limit"));
    // The driver keeps it loaded while its connections live.
    dlclose(library);
    return function;
}

} // namespace SqliteLibrary
