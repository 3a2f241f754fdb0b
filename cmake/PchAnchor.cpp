// The translation unit that owns the project's precompiled headers; it defines nothing.
