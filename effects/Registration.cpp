#include "effects/IMAG_GlowFigures.h"
#include "host/PluginRegistration.h"

namespace {

// Built while the library loads, before any host call.
const PluginRegistration glowFiguresRegistration(PluginRegistrationData{
    FactoryFor<IMAG_GlowFigures>,
    /*uniqueId*/ "ZT61",
    /*name*/ "Vyx GlowFigures",
    /*apiMajorVersion*/ 2,
    /*apiMinorVersion*/ 1,
    /*pluginMajorVersion*/ 1,
    /*pluginMinorVersion*/ 0,
    /*pluginType (effect)*/ 0,
    /*description*/ "",
    /*about*/ "",
    /*extendedDataSize*/ 0,
    /*extendedData*/ nullptr,
    /*initialise*/ nullptr,
    /*deinitialise*/ nullptr,
});

}  // namespace
