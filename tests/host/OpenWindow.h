#pragma once

#include "common/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The host's side of an open plug-in window: the framework's VST3 view wrapper on the desktop, at the top
    left of the screen unless placed elsewhere, which attaches the plug-in's own native window inside it. */
struct OpenWindow
{
    explicit OpenWindow (juce::AudioPluginInstance& instance, juce::Point<int> topLeft = {})
        : editor (instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        editor->setTopLeftPosition (topLeft);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~OpenWindow()
    {
        if (editor == nullptr)
            return;

        // The framework's embedding of the plug-in's native window answers each resize of that window
        // with an asynchronous message that holds a plain pointer to the embedding; one still queued when
        // the window is deleted runs on freed memory. Deliver what is queued first.
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }

        editor->processor.editorBeingDeleted (editor.get());
    }

    juce::Point<int> getSize() const { return { editor->getWidth(), editor->getHeight() }; }

    /** Resizes the window as its user does, and again until kept() says that the plug-in keeps the size.
        It keeps sizes set once the window has been on the screen for a moment, counted from a time a host
        cannot see (after the first paint, which decodes the pictures: long on a loaded machine); a size set
        earlier is not kept. Each attempt waits longer than the one before, so that a slow store is not
        put off by the next resize for ever. The time-out counts from before the first paint: a sanitised
        build on a loaded machine has been seen to take many minutes over it. */
    template <typename Kept>
    bool resizeUntilKept (juce::Point<int> size, Kept&& kept, int timeoutMilliseconds = 20 * defaultPumpTimeoutMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        for (int attemptMilliseconds = 2000;; attemptMilliseconds = juce::jmin (2 * attemptMilliseconds, 16000))
        {
            editor->setSize (size.x, size.y);

            if (pumpUntil (kept, attemptMilliseconds))
                return true;

            if (juce::Time::getMillisecondCounter() > end)
                return false;

            // Back to the design size first: setting the size a window already has resizes nothing.
            editor->setSize (839, 563);
            pumpUntil ([this]
                       { return getSize() == juce::Point<int> (839, 563); });
        }
    }

    /** A point of the window's 839 x 563 design frame, on the screen. */
    juce::Point<int> onScreen (float designX, float designY) const
    {
        const auto bounds = editor->getScreenBounds();
        return bounds.getPosition() + juce::Point<int> ((int) ((float) bounds.getWidth() * designX / 839.0f), (int) ((float) bounds.getHeight() * designY / 563.0f));
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
