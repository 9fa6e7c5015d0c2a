// Compiles the shared precompiled header once; holds no code of its own.
