# cmake -DGROFF=... -DSOURCE=guide.ms -DINCLUDE=folder -DOUTPUT=file.pdf -P TypesetGuide.cmake
# Typesets one user guide into a PDF file. The file carries a fixed date instead of the time of the build,
# so two builds give the same bytes; a failed run leaves no half-written guide behind.
set(ENV{SOURCE_DATE_EPOCH} 1797465600) # the guides' edition, 2026-12-17

# preconv reads the UTF-8 source, soelim brings in the shared macros and the diagram, pic draws the
# diagram, tbl sets the tables; -U lets the PDF output measure the embedded panel picture with pdfinfo.
execute_process(
    COMMAND "${GROFF}" -k -s -p -t -U -ms -I "${INCLUDE}" -dpaper=a4 -P-pa4 -Tpdf -ww "${SOURCE}"
    OUTPUT_FILE "${OUTPUT}.part"
    ERROR_VARIABLE messages
    RESULT_VARIABLE result)

if(NOT result EQUAL 0 OR NOT messages STREQUAL "")
    file(REMOVE "${OUTPUT}.part")
    message(FATAL_ERROR "Typesetting ${SOURCE} failed (${result}):\n${messages}")
endif()

file(RENAME "${OUTPUT}.part" "${OUTPUT}")
