// Reads a catalogue into the model.
#ifndef GLGEN_CATALOGUE_READER_H
#define GLGEN_CATALOGUE_READER_H

#include <string>

#include "model.h"

namespace glgen {

// Which library a catalogue describes. A GLU catalogue may also have object
// handles, the Java objects and strings of hand-written natives, counts by
// named rules, limits, and text results of calls that are not linked.
enum class Library { GL, GLU };

// The catalogue at path; its constants lines name headers of includeDir.
Catalogue readCatalogue(const std::string &path, const std::string &includeDir,
                        Library library = Library::GL);

} // namespace glgen

#endif
