// Keeps a layer library valid before it has sources of its own.
