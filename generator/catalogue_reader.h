// Reads a catalogue into the model.
#ifndef GLGEN_CATALOGUE_READER_H
#define GLGEN_CATALOGUE_READER_H

#include <set>
#include <string>

#include "model.h"

namespace glgen {

// Which library a catalogue describes. A GLU catalogue may also have object
// handles, the Java objects and strings of hand-written natives, counts by
// named rules, limits, and text results of calls that are not linked.
// Directives are GL lines that may also count by the binding's named rules.
enum class Library { GL, GLU, Directives };

// The catalogue at path; its constants lines name headers of includeDir.
Catalogue readCatalogue(const std::string &path, const std::string &includeDir,
                        Library library = Library::GL);

// The modifiers of a catalogue line after its ';' ("[hand] [m: 16]"),
// applied to f; each parameter's size then follows from computeSizes.
void applyModifiers(Function &f, std::string modifiers, Library library, const std::string &where);
void computeSizes(Function &f);
// Fails where a count names a table the catalogue lacks, or counts what it cannot.
void checkCounts(const Catalogue &cat);

// A directives file: what the catalogue cat (filled by a front end from the
// registry) cannot know, in the catalogue's modifier syntax:
//   NAME [MODIFIER] ...      modifiers of the entry point NAME
//   pnames TABLE ...         a pnames table, as in the catalogue
//   leave NAME "REASON"      the entry point is not bound, for that reason
//   callback TYPE CLASS      the Java interface (JNI's name) of a function pointer type
// A line naming no entry point of cat, or a count by a rule not in rules,
// fails with FILE:LINE.
void readDirectives(const std::string &path, Catalogue &cat, const std::set<std::string> &rules);

} // namespace glgen

#endif
