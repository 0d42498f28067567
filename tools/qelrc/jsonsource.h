// The source form of resource bundles (README.md): JSON text read into the
// writer's tree, and any tree written back as JSON. Reading what writing
// gives yields the same tree, so compile, dump and compile again give the
// same bytes.
#ifndef QEL_TOOLS_QELRC_JSONSOURCE_H
#define QEL_TOOLS_QELRC_JSONSOURCE_H

#include <string>

#include "tools/qelrc/reswriter.h"

namespace qelrc {

/**
 * Parses a source text (UTF-8) into a bundle. On failure returns false and
 * sets error to "line:column: message".
 */
bool parseSource(const std::string &text, Bundle &bundle, std::string &error);

/** Writes the bundle as source text: two-space indentation, one item a line, keys in table order. */
std::string writeSource(const Bundle &bundle);

}  // namespace qelrc

#endif  // QEL_TOOLS_QELRC_JSONSOURCE_H
