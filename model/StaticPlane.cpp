// The shadow plane: two counter-clockwise triangles over -1..1,
// interleaved x y z nx ny nz u v (v = 0 at the top edge).
#include "model/CrumpleData.h"

extern "C" {
const float g_staticPlane[48] = {
    -1, 1,  0, 0, 0, 1, 0, 0,  //
    -1, -1, 0, 0, 0, 1, 0, 1,  //
    1,  -1, 0, 0, 0, 1, 1, 1,  //
    -1, 1,  0, 0, 0, 1, 0, 0,  //
    1,  -1, 0, 0, 0, 1, 1, 1,  //
    1,  1,  0, 0, 0, 1, 1, 0,  //
};
}
