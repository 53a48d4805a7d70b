// A state loaded into the plug-in's edit controller, as a host loads a preset, never reaches the host's
// restartComponent from inside setComponentState: a host may hold a lock of its own around the call and
// take the same lock again in restartComponent. The restart is delivered by the plug-in's message loop:
// the host's run loop while a window of the plug-in is attached to it (after the call has returned), else
// the plug-in's own message thread.
#include "HostedCorvane.h"
#include "OpenWindow.h"
#include "common/MessagePump.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace
{
using namespace Steinberg;

/** The steps of a host's load of a state. */
enum class LoadStep
{
    none,
    setState,
    setComponentState
};

const char* describe (LoadStep step)
{
    const char* names[] { "outside the load", "inside setState", "inside setComponentState" };
    return names[(int) step];
}

void PrintTo (LoadStep step, std::ostream* out) { *out << describe (step); }

/** The host's side of an edit controller: records each restart with the thread it came on and the step
    of a load that thread was then inside. */
class RecordingComponentHandler : public Vst::IComponentHandler
{
public:
    struct Restart
    {
        int32 flags;
        std::thread::id thread;
        LoadStep insideStep;
    };

    /** Runs a step of a load, marking the calling thread as inside it until it returns. */
    template <typename Call>
    void runStep (LoadStep step, Call&& call)
    {
        currentStep = step;
        loadingOn = std::this_thread::get_id();
        call();
        loadingOn = std::thread::id();
        currentStep = LoadStep::none;
    }

    std::vector<Restart> getRestarts() const
    {
        const std::scoped_lock lock (mutex);
        return restarts;
    }

    /** Each restart's flags and the step of the load it came from inside, for failure messages. */
    std::string describeRestarts() const
    {
        std::string text;

        for (const auto& restart : getRestarts())
            text += "restartComponent (0x" + juce::String::toHexString (restart.flags).toStdString() + ") "
                    + describe (restart.insideStep) + "; ";

        return text;
    }

    int countValueRestarts() const
    {
        const auto all = getRestarts();
        return (int) std::count_if (all.begin(), all.end(), [] (const auto& r)
                                    { return (r.flags & Vst::kParamValuesChanged) != 0; });
    }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        const std::scoped_lock lock (mutex);
        const auto thread = std::this_thread::get_id();
        restarts.push_back ({ flags, thread, loadingOn.load() == thread ? currentStep.load() : LoadStep::none });
        return kResultOk;
    }

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        const auto known = FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler::iid)
                           || FUnknownPrivate::iidEqual (iid, FUnknown::iid);
        *object = known ? this : nullptr;
        return known ? kResultOk : kNoInterface;
    }

    // Owned by the test, and outlives the controllers it is set on.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    std::atomic<std::thread::id> loadingOn {};
    std::atomic<LoadStep> currentStep { LoadStep::none };
    mutable std::mutex mutex;
    std::vector<Restart> restarts;
};

/** The plug-in's VST3 factory, from the module the framework's hosting has loaded. */
class LoadedFactory
{
public:
    LoadedFactory()
    {
        const auto libraries = HostedCorvane::getBundle().getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so");

        // Only the module already loaded: another copy would have a message loop of its own.
        if (! libraries.isEmpty())
            module = dlopen (libraries.getFirst().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);

        if (module == nullptr)
            throw std::runtime_error ("the plug-in's module is not loaded");

        using GetFactory = IPluginFactory* (*) ();
        factory = IPtr<IPluginFactory> (reinterpret_cast<GetFactory> (dlsym (module, "GetPluginFactory"))(), false);
    }

    ~LoadedFactory()
    {
        factory = nullptr;
        dlclose (module);
    }

    IPluginFactory* operator->() const { return factory.get(); }

private:
    void* module = nullptr;
    IPtr<IPluginFactory> factory;
};

/** A hosted instance with an edit controller of the test's own: the framework's hosting keeps the one it
    made to itself, so the module's factory makes another, connected to the instance's component as a host
    connects them, with the host's handler set on it. */
class ControlledInstance
{
public:
    explicit ControlledInstance (RecordingComponentHandler& hostHandler)
        : handler (hostHandler)
    {
        struct ComponentOfInstance : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { found = client.getIComponentPtr(); }
            Vst::IComponent* found = nullptr;
        } visitor;

        plugin->getExtensions (visitor);
        component = visitor.found;

        TUID controllerClass;
        void* created = nullptr;

        if (component->getControllerClassId (controllerClass) != kResultOk
            || LoadedFactory()->createInstance (controllerClass, Vst::IEditController::iid, &created) != kResultOk)
            throw std::runtime_error ("no edit controller for the hosted component");

        controller = IPtr<Vst::IEditController> (static_cast<Vst::IEditController*> (created), false);
        controller->initialize (nullptr);
        connection().connect (FUnknownPtr<Vst::IConnectionPoint> (component));
        controller->setComponentHandler (&handler);
    }

    ~ControlledInstance()
    {
        // The controller goes first, as hosts release it before the component.
        controller->setComponentHandler (nullptr);
        connection().disconnect (FUnknownPtr<Vst::IConnectionPoint> (component));
        controller->terminate();
    }

    /** Loads a state as a host loads a preset: into the component, then into the controller. */
    void loadState (const juce::MemoryBlock& state)
    {
        MemoryStream stream (const_cast<void*> (state.getData()), (TSize) state.getSize());
        handler.runStep (LoadStep::setState, [&]
                         { component->setState (&stream); });
        stream.seek (0, IBStream::kIBSeekSet, nullptr);
        handler.runStep (LoadStep::setComponentState, [&]
                         { controller->setComponentState (&stream); });
    }

    RecordingComponentHandler& handler;
    HostedCorvane plugin;
    IPtr<Vst::IEditController> controller;

private:
    Vst::IConnectionPoint& connection() const { return *FUnknownPtr<Vst::IConnectionPoint> (controller); }

    Vst::IComponent* component = nullptr;
};

/** A plug-in state and the normalised value of each parameter in it, by the parameter's VST id. */
struct StateWithValues
{
    juce::MemoryBlock state;
    std::map<Vst::ParamID, float> values;
};

/** Three different states, each taken after a few more parameters of one instance were changed. */
std::vector<StateWithValues> makeStates()
{
    const std::initializer_list<std::pair<const char*, float>> changes[] {
        { { "hcut", 2000.0f }, { "np1st", 5.0f }, { "moutvol", -3.5f } },
        { { "mix", 0.25f }, { "lcut", 440.0f } },
        { { "mix", 0.75f }, { "drive", 0.5f }, { "x2", 1.0f } },
    };

    HostedCorvane source;
    std::vector<StateWithValues> states;

    for (const auto& plainValues : changes)
    {
        for (const auto& [id, value] : plainValues)
            source.setPlainValue (id, value);

        // The host delivers parameter changes to the processor with the next block.
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        source.process (block);

        auto& state = states.emplace_back (StateWithValues { source.getComponentState(), {} });

        for (auto* parameter : source->getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                state.values[(Vst::ParamID) hosted->getParameterID().getLargeIntValue()] = parameter->getValue();
    }

    return states;
}

// Delivery waits for the plug-in's message loop, which a loaded machine may hold up for a while.
constexpr int deliveryTimeoutMs = 20000;

class HostedStateRestart : public ::testing::Test
{
protected:
    /** Attaches a window of another instance to the host's run loop: from then on the host's loop, run by
        this thread in pumpUntil, delivers the messages of every instance of the plug-in. */
    void attachAWindowToTheHostsRunLoop()
    {
        window = std::make_unique<OpenWindow> (*other.plugin);
        ASSERT_NE (window->editor, nullptr);
    }

    /** Waits until every message the plug-in had posted before this call is delivered: the other instance's
        restart, posted now, comes after them on the plug-in's one message queue. */
    void deliverPostedMessages()
    {
        const auto restartsBefore = otherHost.countValueRestarts();
        other.loadState (states[0].state);
        EXPECT_TRUE (pumpUntil ([&]
                                { return otherHost.countValueRestarts() > restartsBefore; },
                                deliveryTimeoutMs));
    }

    /** Once the plug-in's messages are delivered, the host has heard of new values exactly once, no restart
        at all came from inside the load, and the controller holds the state's values. */
    void expectOneRestartWithTheValuesOf (const StateWithValues& expected)
    {
        EXPECT_TRUE (pumpUntil ([&]
                                { return loadedHost.countValueRestarts() > 0; },
                                deliveryTimeoutMs))
            << "no restart";
        deliverPostedMessages();

        EXPECT_EQ (loadedHost.countValueRestarts(), 1) << loadedHost.describeRestarts();

        for (const auto& restart : loadedHost.getRestarts())
            EXPECT_EQ (restart.insideStep, LoadStep::none) << loadedHost.describeRestarts();

        for (const auto& [id, value] : expected.values)
            EXPECT_FLOAT_EQ ((float) loaded->controller->getParamNormalized (id), value) << "parameter " << id;
    }

    std::thread::id getValuesRestartThread() const
    {
        for (const auto& restart : loadedHost.getRestarts())
            if ((restart.flags & Vst::kParamValuesChanged) != 0)
                return restart.thread;

        return {};
    }

    const std::vector<StateWithValues> states = makeStates();

    // The host's side outlives the instances.
    RecordingComponentHandler otherHost, loadedHost;
    ControlledInstance other { otherHost };
    std::unique_ptr<OpenWindow> window;
    std::unique_ptr<ControlledInstance> loaded = std::make_unique<ControlledInstance> (loadedHost);
};
} // namespace

TEST_F (HostedStateRestart, OnTheHostsRunLoopTheValuesAreToldOnceAfterTheCallReturned)
{
    attachAWindowToTheHostsRunLoop();

    loaded->loadState (states[1].state);
    EXPECT_EQ (loadedHost.countValueRestarts(), 0) << "the host was told before setComponentState returned";

    expectOneRestartWithTheValuesOf (states[1]);
    EXPECT_EQ (getValuesRestartThread(), std::this_thread::get_id()) << "not delivered by the host's run loop";
}

TEST_F (HostedStateRestart, OnThePlugInsOwnThreadTheValuesAreToldOnceFromOutsideTheCall)
{
    // No window open: the plug-in's own message thread delivers, possibly while the call still runs here.
    loaded->loadState (states[1].state);

    expectOneRestartWithTheValuesOf (states[1]);
    EXPECT_NE (getValuesRestartThread(), std::this_thread::get_id()) << "not delivered by the plug-in's own thread";
}

TEST_F (HostedStateRestart, SeveralStatesInARowGiveOneRestartWithTheLastValues)
{
    attachAWindowToTheHostsRunLoop();

    for (const auto& state : states)
        loaded->loadState (state.state);

    expectOneRestartWithTheValuesOf (states.back());
}

TEST_F (HostedStateRestart, ANewLatencyFromTheStateIsToldAfterTheCallReturnedToo)
{
    attachAWindowToTheHostsRunLoop();

    // The last state switches oversampling on, which changes the latency while setState runs.
    loaded->loadState (states.back().state);
    EXPECT_TRUE (loadedHost.getRestarts().empty()) << loadedHost.describeRestarts();

    EXPECT_TRUE (pumpUntil ([&]
                            {
                                const auto restarts = loadedHost.getRestarts();
                                return std::any_of (restarts.begin(), restarts.end(), [] (const auto& r)
                                                    { return (r.flags & Vst::kLatencyChanged) != 0; }); },
                            deliveryTimeoutMs))
        << "the host never heard of the new latency: " << loadedHost.describeRestarts();

    expectOneRestartWithTheValuesOf (states.back());
}

TEST_F (HostedStateRestart, AnInstanceDeletedBeforeTheRestartIsDeliveredGetsNone)
{
    attachAWindowToTheHostsRunLoop();

    loaded->loadState (states[1].state);
    loaded.reset();

    deliverPostedMessages();
    EXPECT_EQ (loadedHost.getRestarts().size(), 0u) << loadedHost.describeRestarts();
}
