// Reads a catalogue into the model.
#ifndef GLGEN_CATALOGUE_READER_H
#define GLGEN_CATALOGUE_READER_H

#include <string>

#include "model.h"

namespace glgen {

// The GL catalogue at path; its constants lines name headers of includeDir.
Catalogue readCatalogue(const std::string &path, const std::string &includeDir);

} // namespace glgen

#endif
