/* The shared library is the static uvsdk library linked whole; its exported
 * surface is the plessa_ entry points (see plessa_sdk.map). */
