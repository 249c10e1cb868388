#pragma once

namespace qm {

// How the scanner reads a file, chosen once per file.
//
// kDefault reads the four declaration phrases and the exact "'@tag" marker, and nothing else.
// kExtended also reads the other declarations real code is written with (Property, Friend,
// Static, scope-less Function and Sub, Declare, Event) and the comment habits around them:
// "' @tag", tags in any case and their common aliases, @remarks and @see, "@Description(...)"
// annotations, the IDE's VB_Description attributes, a plain comment paragraph above a
// procedure as its description, and ASP comment lines inside "<% ... %>".
enum class Reading : unsigned char { kDefault, kExtended };

}  // namespace qm
