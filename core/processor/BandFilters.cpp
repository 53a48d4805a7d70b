// The notch and peak curves of the two band filters.
#include "core/CorvaneAudioProcessor.h"

namespace
{
// Notch and peak curves: the Q for each curve and slope of the neighbouring cutoff filter
// ("12dB", "24dB", "18dB"). A notch takes its first Q with the "BP" peak type, its second with "Bell".
struct CurveQ
{
    float q, bellQ;
};

const CurveQ notchPeakCurves[6][3] {
    { { 8.0f, 2.871f }, { 15.0f, 4.783f }, { 20.0f, 3.827f } },
    { { 4.36f, 1.414f }, { 5.76f, 2.355f }, { 11.54f, 1.884f } },
    { { 1.414f, 0.667f }, { 2.871f, 1.111f }, { 2.0f, 0.889f } },
    { { 0.9f, 0.9f }, { 1.8f, 1.8f }, { 1.2f, 1.2f } },
    { { 3.3f, 3.3f }, { 6.6f, 6.6f }, { 5.0f, 5.0f } },
    { { 8.5f, 8.5f }, { 15.0f, 15.0f }, { 10.0f, 10.0f } },
};
} // namespace

void CorvaneAudioProcessor::applyNotchPeakCurve (int band, float value)
{
    const auto curve = (int) value;
    auto& curveType = band == 1 ? np1CurveType : np2CurveType;
    const auto slope = (band == 1 ? lcslope : hcslope).load();
    const auto peakType = (band == 1 ? peaktype1 : peaktype2).load();

    if (curve >= 0 && curve <= 5)
    {
        curveType = curve;

        if (slope == 0.0f || slope == 1.0f || slope == 2.0f)
        {
            const auto& cell = notchPeakCurves[(size_t) curve][(size_t) slope];
            const auto q = curve <= 2 && peakType != 0.0f ? cell.bellQ : cell.q;
            const auto bell = (int) peakType != 0;
            const auto halveQ = (int) mubtn.load() != 0;

            if (band == 1)
            {
                notchPeakFilters.setNotchPeak1 (notchPeakFilters.getNotchPeak1Frequency(), (unsigned int) curve, q, bell, halveQ);
                np1Q = q;
            }
            else
            {
                notchPeakFilters.setNotchPeak2 (notchPeakFilters.getNotchPeak2Frequency(), (unsigned int) curve, q, bell, halveQ);
                np2Q = q;
            }
        }
    }

    (band == 1 ? np1st : np2st).exchange (value);
    raiseChangeCount();
}
