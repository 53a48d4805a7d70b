/*
 * Loads the built AAX library with dlopen and calls its exported ACF entry points directly through
 * dlsym. The tests check that those entry points are exported and that a plug-in-only function is
 * not. They then run a host-like sequence of calls: startup, version, registration, class factory,
 * component registration, unload check and shutdown. The checks cover results, null-argument
 * errors and the values recorded into a RecordingCollection. getLibrary loads the library lazily,
 * once, and shares it between the tests.
 */
#include "aax/AAXEntryPoints.h"
#include "AAXTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
/** The plug-in library, loaded once for all tests and left loaded: it carries its own framework. */
void* getLibrary()
{
    // The function-local static makes the load happen on first use only. RTLD_NOW resolves every
    // symbol at load time, and RTLD_LOCAL keeps the library's symbols from being used to resolve
    // later loads.
    static void* const library = dlopen (CORVANE_AAXDLL_PATH, RTLD_NOW | RTLD_LOCAL);
    return library;
}

// Looks up a symbol and casts it to the declared type of the matching entry point; dlsym gives
// nullptr when the name is not exported.
template <typename Function>
Function* entryPoint (const char* name)
{
    return reinterpret_cast<Function*> (dlsym (getLibrary(), name));
}
} // namespace

TEST (AAXEntryPoints, TheLibraryExportsTheACFEntryPointsOnly)
{
    ASSERT_NE (getLibrary(), nullptr) << dlerror();

    // Each of the seven ACF names must resolve, and the trace names any that is missing.
    for (const auto* name : { "ACFRegisterPlugin", "ACFStartup", "ACFShutdown", "ACFGetSDKVersion", "ACFCanUnloadNow", "ACFGetClassFactory", "ACFRegisterComponent" })
        EXPECT_NE (dlsym (getLibrary(), name), nullptr) << name;

    // A lookup for createPluginFilter must find nothing.
    EXPECT_EQ (dlsym (getLibrary(), "createPluginFilter"), nullptr);
}

TEST (AAXEntryPoints, RegistersThePluginThroughTheLibrary)
{
    ASSERT_NE (getLibrary(), nullptr) << dlerror();

    // Registration builds the library's own default processor, so the test is skipped on a machine
    // that already has the preset folder.
    if (machinePresetFolderExists())
        GTEST_SKIP() << "the library's processor would rewrite this machine's presets";

    const auto startup = entryPoint<decltype (ACFStartup)> ("ACFStartup");
    const auto registerPlugin = entryPoint<decltype (ACFRegisterPlugin)> ("ACFRegisterPlugin");
    const auto getSDKVersion = entryPoint<decltype (ACFGetSDKVersion)> ("ACFGetSDKVersion");
    const auto getClassFactory = entryPoint<decltype (ACFGetClassFactory)> ("ACFGetClassFactory");
    const auto registerComponent = entryPoint<decltype (ACFRegisterComponent)> ("ACFRegisterComponent");
    const auto canUnloadNow = entryPoint<decltype (ACFCanUnloadNow)> ("ACFCanUnloadNow");
    const auto shutdown = entryPoint<decltype (ACFShutdown)> ("ACFShutdown");

    EXPECT_EQ (startup(), AAX_SUCCESS);

    uint64_t version = 0;
    EXPECT_EQ (getSDKVersion (&version), AAX_SUCCESS);
    EXPECT_EQ (version, 0x0002000300020000u); // 2.3.2
    // A null output pointer is rejected with -20004, like the null collection below.
    EXPECT_EQ (getSDKVersion (nullptr), -20004);

    EXPECT_EQ (registerPlugin (nullptr), -20004);

    RecordingCollection collection;
    ASSERT_EQ (registerPlugin (&collection), AAX_SUCCESS);
    EXPECT_EQ (collection.effectIDs, (std::vector<std::string> { "com.Vandrell.Corvane" }));
    EXPECT_EQ (collection.manufacturerNames, (std::vector<std::string> { "Vandrell" }));
    EXPECT_EQ (collection.packageVersions, (std::vector<uint32_t> { 0x00010100 }));

    // The two components are checked only by their two ID properties here; the description tests
    // check the rest.
    ASSERT_EQ (collection.components().size(), 2u);
    EXPECT_EQ (collection.components()[0]->property (13), 0x6A636262);
    EXPECT_EQ (collection.components()[0]->property (14), 0x6A796262);
    EXPECT_EQ (collection.components()[1]->property (13), 0x6A636363);
    EXPECT_EQ (collection.components()[1]->property (14), 0x6A796363);
    // A count of zero means every feature object taken during registration was released.
    EXPECT_EQ (collection.record.liveFeatureObjects, 0);

    // factory starts out non-null, so the check below proves the call cleared it.
    void* factory = &version;
    EXPECT_EQ (getClassFactory (0, &factory), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (factory, nullptr);

    EXPECT_EQ (registerComponent(), AAX_SUCCESS);
    EXPECT_EQ (canUnloadNow(), AAX_SUCCESS);
    EXPECT_EQ (shutdown(), AAX_SUCCESS);
}
