/*
 * Turns an error code into a console message and, through fail, into an exception. Codes 1 and 2
 * go to the error stream, 6 to 8 to the output stream. The report is written before the throw, so
 * whoever catches CodecFailure need not print it again.
 */
#include "ttaenc/tta_error.h"

#include <string>

namespace ttaenc {

void tta_error(Console& console, int error) {
    console.err(kEraseLine);
    const std::string sep = kSeparator;
    switch (error) {
    case FORMAT_ERROR:
        console.err("Error:   not compatible file format\n" + sep + "\n");
        break;
    case FILE_ERROR:
        console.err("Error:   file is corrupted\n" + sep + "\n");
        break;
    case MEMORY_ERROR:
        console.out("Error:   insufficient memory available\n" + sep + "\n\n");
        break;
    case WRITE_ERROR:
        console.out("Error:   can't write to output file\n" + sep + "\n\n");
        break;
    case READ_ERROR:
        console.out("Error:   can't read from input file\n" + sep + "\n\n");
        break;
    // An unlisted code still erases the line but prints no text.
    default:
        break;
    }
}

void fail(Console& console, int error) {
    tta_error(console, error);
    throw CodecFailure(error);
}

} // namespace ttaenc
