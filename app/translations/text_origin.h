#pragma once

// Where a shown text came from. The program's own texts are keys, and one that is missing
// from the table is worth a warning; a text from outside (a service's field or message, an
// entry of the operator's) is looked up all the same but never written to the log.
enum class TextOrigin { program, outside };
