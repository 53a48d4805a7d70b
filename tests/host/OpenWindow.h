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

    /** A point of the window's 839 x 563 design frame, on the screen. */
    juce::Point<int> onScreen (float designX, float designY) const
    {
        const auto bounds = editor->getScreenBounds();
        return bounds.getPosition() + juce::Point<int> ((int) ((float) bounds.getWidth() * designX / 839.0f), (int) ((float) bounds.getHeight() * designY / 563.0f));
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
