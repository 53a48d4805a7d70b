#pragma once

/** A one-line progress bar on stderr, redrawn in place when the whole percentage changes. */
class ProgressBar
{
public:
    explicit ProgressBar (bool isEnabled);
    ~ProgressBar();

    /** proportionDone runs from 0 to 1. */
    void update (double proportionDone);
    void finish();

private:
    bool enabled;
    int lastPercent = -1;
};
