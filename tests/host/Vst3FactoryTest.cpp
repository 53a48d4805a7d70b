// Reads the plug-in's VST3 factory directly through the module's exported entry points, as a host's
// scanner does, and checks the identity a host lists and stores the plug-in by.
#include "HostedCorvane.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/vsttypes.h>

namespace
{
using namespace Steinberg;

// Loads the bundle's shared library directly and runs its entry hook, as a scanner would; each
// field stays null or false when its step fails, and the test checks them in order.
struct LoadedModule
{
    // RTLD_LOCAL keeps the module's symbols out of the global namespace, so they are reached
    // through this handle only. ModuleEntry receives the handle and reports whether the module set
    // itself up.
    LoadedModule()
    {
        const auto library = HostedCorvane::getBundle().getChildFile ("Contents/x86_64-linux/Corvane.so");
        handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            return;

        using ModuleEntry = bool (*) (void*);
        if (auto entry = reinterpret_cast<ModuleEntry> (dlsym (handle, "ModuleEntry")))
            entered = entry (handle);

        getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));
    }

    // ModuleExit runs before the library is unloaded, so the module can tear down what ModuleEntry
    // set up; nothing happens if the library never opened.
    ~LoadedModule()
    {
        if (handle == nullptr)
            return;

        using ModuleExit = bool (*)();
        if (auto exit = reinterpret_cast<ModuleExit> (dlsym (handle, "ModuleExit")))
            exit();

        dlclose (handle);
    }

    void* handle = nullptr;
    bool entered = false;
    IPluginFactory* (*getFactory)() = nullptr;
};

// The four words of a class identifier; on Linux the SDK lays each word out big-endian.
std::array<uint32, 4> wordsOf (const TUID cid)
{
    // Shifts each byte in from the bottom, most significant first: bytes 12 34 56 78 become
    // 0x12345678, the way the expected identifiers are written.
    std::array<uint32, 4> words {};
    for (size_t word = 0; word < 4; ++word)
        for (size_t byte = 0; byte < 4; ++byte)
            words[word] = (words[word] << 8) | (uint8) cid[word * 4 + byte];
    return words;
}

// Four characters packed one per byte, the first in the top byte, the same order wordsOf yields.
constexpr uint32 manufacturerCode = ('V' << 24) | ('d' << 16) | ('r' << 8) | 'l';
constexpr uint32 pluginCode = 0x56617A69; // "Vazi"
} // namespace

TEST (Vst3Factory, ModuleExportsItsEntryPointsAndOneSharedFactory)
{
    LoadedModule module;
    // dlerror tells why dlopen failed.
    ASSERT_NE (module.handle, nullptr) << dlerror();
    EXPECT_TRUE (module.entered);
    ASSERT_NE (module.getFactory, nullptr);

    auto* factory = module.getFactory();
    ASSERT_NE (factory, nullptr);
    // A second call must return the same object: the module keeps one shared factory.
    EXPECT_EQ (module.getFactory(), factory);
    factory->release();

    PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Vandrell");
    EXPECT_STREQ (info.url, "https://www.vandrell.com");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);

    // Two classes, the processor component first and its edit controller second.
    ASSERT_EQ (factory->countClasses(), 2);

    // Queries the factory for the newer interface; the pointer is null when only the older one is
    // implemented, and getClassInfo2 adds the sub-categories, vendor and versions checked below.
    FUnknownPtr<IPluginFactory2> factory2 (factory);
    ASSERT_TRUE (factory2);

    struct ExpectedClass
    {
        std::array<uint32, 4> cid;
        const char* category;
    };

    const ExpectedClass expected[] {
        { { 0xABCDEF01, 0x9182FAEB, manufacturerCode, pluginCode }, "Audio Module Class" },
        { { 0xABCDEF01, 0x1234ABCD, manufacturerCode, pluginCode }, "Component Controller Class" },
    };

    for (int index = 0; index < 2; ++index)
    {
        SCOPED_TRACE (index);
        PClassInfo2 classInfo;
        ASSERT_EQ (factory2->getClassInfo2 (index, &classInfo), kResultOk);

        // Comparing words keeps a failure's output to four numbers per identifier.
        EXPECT_EQ (wordsOf (classInfo.cid), expected[index].cid);
        EXPECT_EQ (classInfo.cardinality, PClassInfo::kManyInstances);
        EXPECT_STREQ (classInfo.category, expected[index].category);
        EXPECT_STREQ (classInfo.name, "Corvane");
        EXPECT_EQ (classInfo.classFlags, 0u);
        EXPECT_STREQ (classInfo.subCategories, "Fx|Distortion|EQ|Filter|Mastering|Modulation");
        EXPECT_STREQ (classInfo.vendor, "Vandrell");
        EXPECT_STREQ (classInfo.version, "1.1.0");
        EXPECT_STREQ (classInfo.sdkVersion, "VST 3.7.2"); // the SDK bundled with the framework
    }

    factory->release();
}
