/* The shared library is the static mattraengine library linked whole; its
 * exported surface is the mattra entry points (see mattra_ogl3.map). */
