// The shared library's code comes whole from the layers' archives; this file only
// gives the target a source of its own.
