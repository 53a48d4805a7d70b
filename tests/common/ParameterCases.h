/*
 * Holds expected values for each host parameter: its range and default, plus a value with the text
 * it should show and a typed text with the value it should parse to. Rows are plain data with no
 * behaviour, and their order is the layout order named above.
 */
#pragma once

// The 52 host parameters in layout order, with a shown value and a typed text for each, shared by the
// unit tests of the layout and the tests through the built plug-in.

struct ParameterCase
{
    // Parameter identifier, followed by the name the host displays.
    const char* id;
    const char* name;
    // The range's lower and upper ends, step size and skew. Every row with an interval of 1.0 also
    // has a skew of 1.0.
    float start, end, interval, skew;
    // For example, lcut's default of 20 is exactly its lower end, and release's 1900 is exactly
    // its upper end.
    float hostDefault; // the layout's default as the parameter limits it to its range
    // Each row here has either an empty label or a single space.
    const char* label;
    // A value the parameter is set to, together with the text it is expected to show for it. For
    // instance, moutvol at -3.5 shows "-3.5 dB", and amount at -0.5 shows "-5.00", a display ten
    // times the stored value.
    float shownValue;
    const char* shownText;
    // Text typed into the parameter, which does not have to match the shown text: amount's typed
    // "5" is expected to give 0.5, following the same times-ten display. Toggles accept padded
    // text such as "1  ".
    const char* typedText;
    // Expected result of the typed text. For the envelope times a typed 0 to 10 maps linearly
    // across the range: attack's "5" gives (0.25 + 1900) / 2 = 950.125, and attack2's "10" gives
    // its upper end of 2900.
    float typedValue;
};

// clang-format off
inline const ParameterCase parameterCases[] {
    { "lcut",           "HPF",        20.0f,   7500.0f,  0.001f,    0.5f,  20.0f,    "",  440.4f,    "440",      "1.5k",     1500.0f },
    { "hcut",           "LPF",        40.0f,   24000.0f, 0.001f,    0.5f,  20000.0f, "",  2000.0f,   "2.0K",     "1.5K",     1500.0f },
    { "lcutstpslr",     "HPF Stp",    0.0f,    10.0f,    1.0f,      1.0f,  0.0f,     "",  4.0f,      "250",      "7",        7.0f },
    { "hcutstpslr",     "LPF Stp",    1.0f,    11.0f,    1.0f,      1.0f,  1.0f,     "",  11.0f,     "OPEN",     "2k",       11.0f },
    { "np1",            "N/P1",       20.0f,   20000.0f, 0.001f,    0.45f, 20.0f,    "",  440.0f,    "440.0",    "1.5k",     1500.0f },
    { "np2",            "N/P2",       20.0f,   20000.0f, 0.001f,    0.45f, 20.0f,    "",  1500.0f,   "1.5K",     "1.5 kHz",  20.0f },
    { "onoff",          "Bypass",     0.0f,    1.0f,     1.0f,      1.0f,  1.0f,     "",  1.0f,      "OFF",      "1  ",      1.0f },
    { "rio1",           "N/P1 ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     "",  1.0f,      "ON",       "OFF",      0.0f },
    { "rio2",           "N/P2 ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     "",  0.0f,      "OFF",      "1  ",      1.0f },
    { "range1",         "RNG1",       0.0f,    2.0f,     1.0f,      1.0f,  0.0f,     "",  2.0f,      "x100",     "x100",     0.0f },
    { "range2",         "RNG2",       0.0f,    2.0f,     1.0f,      1.0f,  0.0f,     "",  1.0f,      "x10",      "2  ",      2.0f },
    { "np1st",          "N/P1 CRV",   0.0f,    5.0f,     1.0f,      1.0f,  3.0f,     "",  0.0f,      "Notch-3",  "4  ",      4.0f },
    { "np2st",          "N/P2 CRV",   0.0f,    5.0f,     1.0f,      1.0f,  3.0f,     "",  5.0f,      "Peak-3",   "ON",       0.0f },
    { "patch",          "Preset#",    0.0f,    127.0f,   1.0f,      1.0f,  0.0f,     "",  3.0f,      "3.00  ",   "3.00  ",   3.0f },
    { "mix",            "Mix",        0.0f,    1.0f,     0.001f,    1.0f,  0.0f,     "",  0.5f,      "50 % Dry", "50 % Dry", 0.5f },
    { "lcutres",        "HPF RES",    0.3f,    10.0f,    0.00001f,  0.5f,  0.707f,   "",  0.707f,    "0.71",     "2.5",      2.5f },
    { "hcutres",        "LPF RES",    0.3f,    10.0f,    0.00001f,  0.5f,  0.707f,   "",  10.0f,     "10.00",    "0.3",      0.3f },
    { "moutvol",        "OUTPUT W",   -24.0f,  24.0f,    0.01f,     1.0f,  0.0f,     "",  -3.5f,     "-3.5 dB",  "-3.5 dB",  -3.5f },
    { "x2",             "OS ACTV",    0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     "",  1.0f,      "ON",       "1  ",      1.0f },
    { "drive",          "DRV",        0.0f,    1.0f,     0.0001f,   1.0f,  0.0f,     "",  1.0f,      "100 %",    "25 %",     0.25f },
    { "attack",         "EF1 ATK",    0.25f,   1900.0f,  0.000001f, 0.3f,  0.25f,    "",  950.125f,  "5.00",     "5",        950.125f },
    { "release",        "EF1 REL",    5.0f,    1900.0f,  0.000001f, 0.5f,  1900.0f,  "",  1900.0f,   "10.00",    "10",       1900.0f },
    { "amount",         "EF1 AMT",    -1.0f,   1.0f,     0.0001f,   1.0f,  0.0f,     "",  -0.5f,     "-5.00",    "5",        0.5f },
    { "attack2",        "EF2 ATK",    0.25f,   2900.0f,  0.000001f, 0.3f,  0.25f,    "",  0.25f,     "0.00",     "10",       2900.0f },
    { "release2",       "EF2 REL",    5.0f,    1900.0f,  0.000001f, 0.5f,  5.0f,     "",  5.0f,      "0.00",     "10",       1900.0f },
    { "amount2",        "EF2 AMT",    -1.0f,   1.0f,     0.001f,    1.0f,  0.0f,     "",  0.5f,      "5.0",      "-10",      -1.0f },
    { "envsw",          "EF1 ROUTE",  0.0f,    1.0f,     1.0f,      1.0f,  1.0f,     "",  1.0f,      "BP1",      "0  ",      0.0f },
    { "envsw2",         "EF2 ROUTE",  0.0f,    1.0f,     1.0f,      1.0f,  1.0f,     "",  0.0f,      "BP2",      "1  ",      1.0f },
    { "lconoff",        "HPF ACTV",   0.0f,    1.0f,     1.0f,      1.0f,  1.0f,     "",  0.0f,      "OFF",      "0  ",      0.0f },
    { "hconoff",        "LPF ACTV",   0.0f,    1.0f,     1.0f,      1.0f,  1.0f,     "",  1.0f,      "ON",       "ON",       0.0f },
    { "envsp1",         "EF1 SPEED",  0.0011f, 0.0015f,  0.0002f,   1.0f,  0.0015f,  "",  0.0013f,   "2.0",      "2",        0.0013f },
    { "envsp2",         "EF2 SPEED",  0.0011f, 0.0015f,  0.0002f,   1.0f,  0.0015f,  "",  0.0011f,   "1.0",      "3",        0.0015f },
    { "oversampletype", "OS TYPE",    0.0f,    2.0f,     1.0f,      1.0f,  1.0f,     "",  0.0f,      "Intel.",   "2  ",      2.0f },
    { "dphase",         "PHASE D",    0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     " ", 1.0f,      "ON",       "1  ",      1.0f },
    { "wphase",         "PHASE W",    0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     " ", 0.0f,      "OFF",      "1  ",      1.0f },
    { "lcslope",        "HPF SLOPE",  0.0f,    2.0f,     1.0f,      1.0f,  0.0f,     "",  2.0f,      "18dB",     "1",        1.0f },
    { "hcslope",        "LPF SLOPE",  0.0f,    2.0f,     1.0f,      1.0f,  0.0f,     "",  1.0f,      "24dB",     "2",        2.0f },
    { "drvpos",         "DRV ROUTE",  0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     " ", 1.0f,      "PRE",      "1  ",      1.0f },
    { "range1sw",       "RNG1 ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     " ", 1.0f,      "ON",       "1  ",      1.0f },
    { "range2sw",       "RNG2 ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     " ", 0.0f,      "OFF",      "1  ",      1.0f },
    { "overdrv",        "OD ACTV",    0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     " ", 1.0f,      "ON",       "1  ",      1.0f },
    { "wetdly",         "DELAY",      0.0f,    99.0f,    1.0f,      1.0f,  0.0f,     " ", 42.0f,     "42 ms",    "42 ms",    42.0f },
    { "sidechain",      "SC ACTV",    0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     " ", 1.0f,      "ON",       "1  ",      1.0f },
    { "stepped",        "STEP ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     " ", 1.0f,      "1",        "1  ",      1.0f },
    { "env1onoff",      "EF1 ACTV",   0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     " ", 1.0f,      "ON",       "1  ",      1.0f },
    { "env2onoff",      "EF2 ACTV",   0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     " ", 0.0f,      "OFF",      "1  ",      1.0f },
    { "peaktype1",      "PEAK1",      0.0f,    1.0f,     1.0f,      1.0f,  1.0f,     " ", 0.0f,      "BP",       "0  ",      0.0f },
    { "peaktype2",      "PEAK2",      0.0f,    1.0f,     1.0f,      1.0f,  1.0f,     " ", 1.0f,      "Bell",     "0  ",      0.0f },
    { "envtunelowcut",  "EF1 LEVEL",  -12.0f,  24.0f,    0.1f,      0.64f, 0.0f,     "",  -3.5f,     "-3.5",     "6",        6.0f },
    { "envtunehighcut", "EF2 LEVEL",  -12.0f,  24.0f,    0.1f,      0.64f, 0.0f,     "",  12.3f,     "12.3",     "-12",      -12.0f },
    { "mubtn",          "Mu",         0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     "",  1.0f,      "1.0",      "1",        1.0f },
    { "delaypos",       "Delay @ :",  0.0f,    1.0f,     1.0f,      1.0f,  0.0f,     "",  1.0f,      "DRY",      "1",        1.0f },
};
// clang-format on
