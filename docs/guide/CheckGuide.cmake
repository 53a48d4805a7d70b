# cmake -DPDFINFO=... -DPDFTOTEXT=... -DPDF=guide.pdf -DLANGUAGE=en|de -P CheckGuide.cmake
# A user guide is a valid PDF file of a readable length whose text names every section of the panel, the
# top row and the menu exactly as they are printed there, and carries its own language's chapters.
execute_process(COMMAND "${PDFINFO}" "${PDF}" OUTPUT_VARIABLE info ERROR_VARIABLE info_errors RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT info_errors STREQUAL "")
    message(FATAL_ERROR "pdfinfo does not accept ${PDF}:\n${info_errors}")
endif()

string(REGEX MATCH "Pages: *([0-9]+)" pages "${info}")
set(pages "${CMAKE_MATCH_1}")
if(pages LESS 8 OR pages GREATER 16)
    message(FATAL_ERROR "${PDF} has ${pages} pages, not 8 to 16")
endif()

execute_process(COMMAND "${PDFTOTEXT}" -enc UTF-8 "${PDF}" - OUTPUT_VARIABLE text ERROR_VARIABLE text_errors RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT text_errors STREQUAL "")
    message(FATAL_ERROR "pdftotext cannot read ${PDF}:\n${text_errors}")
endif()

# A label broken at the end of a line reads as one again: a break after a hyphen joins without a space,
# any other break is a space.
string(ASCII 12 page_break)
string(REGEX REPLACE "-\n" "-" text "${text}")
string(REGEX REPLACE "[ \n${page_break}]+" " " text "${text}")

# As printed on the panel, on the top row and in the menu.
set(panel_sections "HIGH-PASS" "LOW-PASS" "NOTCH/PEAK 1" "NOTCH/PEAK 2" "DRIVE" "FOLLOWER 1" "FOLLOWER 2")
set(panel_labels "SLOPE" "RES" "HPF" "LPF" "RANGE" "CURVE" "BP" "BELL" "N/P1" "N/P2" "ATTACK" "RELEASE" "AMOUNT"
    "SPEED" "LEVEL" "EF1" "EF2" "EF1 ROUTE" "EF2 ROUTE" "ROUTE" "POST" "PRE" "OVERDRIVE" "OUTPUT" "MIX" "DELAY")
set(top_row "ØDRY" "ØWET" "SC" "STEP" "2×" "INTEL." "VINT." "HD" "A→B" "B→A" "SAVE" "SAVE AS")
set(menu_entries "About" "User Guide" "English" "Deutsch" "Set Default Size" "MU" "Delay on =>" "WET" "DRY")

if(LANGUAGE STREQUAL "de")
    set(headings "Was Corvane ist" "Der Signalweg" "Das Bedienfeld" "Die obere Leiste" "Das Menü"
        "Presets und Einstellungen" "Latenz und Oversampling" "Automation" "Rechenlast" "Alle Regler im Überblick"
        "Fehlersuche")
else()
    set(headings "What Corvane is" "The signal flow" "The panel" "The top row" "The menu" "Presets and settings"
        "Latency and oversampling" "Automation" "CPU load" "Every control at a glance" "Troubleshooting")
endif()

set(missing)
foreach(word IN LISTS panel_sections panel_labels top_row menu_entries headings)
    string(FIND "${text}" "${word}" at)
    if(at EQUAL -1)
        list(APPEND missing "\"${word}\"")
    endif()
endforeach()

if(missing)
    string(REPLACE ";" ", " missing "${missing}")
    message(FATAL_ERROR "${PDF} does not mention ${missing}")
endif()

message(STATUS "${PDF}: ${pages} pages, every label and chapter found")
