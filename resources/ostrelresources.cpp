#include "ostrelresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the generated function where it is used, so this must
// stay outside every namespace, the anonymous one included.
static bool registerResources()
{
    Q_INIT_RESOURCE(resources);
    return true;
}

void initOstrelResources()
{
    static const bool registered = registerResources();
    Q_UNUSED(registered)
}
