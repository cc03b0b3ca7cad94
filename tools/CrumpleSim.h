// Offline tools only: the paper simulation that makes the gesture sets g0 and g1.
//
// Quasi-static position-based dynamics of a sheet of paper squeezed by hands, one snapshot
// per keyframe:
//  - edges keep their length within a few percent (paper neither stretches nor shrinks), so
//    a squeezed sheet buckles and folds instead of shrinking;
//  - bending is a distance across each interior edge with plasticity: small bends spring
//    back, large ones become creases that stay; a fold limit keeps neighbouring triangles
//    from folding through each other;
//  - self-collision keeps a thickness between vertices and triangles and between edges, the
//    side taken from the previous (collision-free) step; pairs close in the material are
//    left to the edges and bends;
//  - the hands are a container, a superellipsoid centred on each keyframe's target box
//    (box-like while the sheet is flat, round for the ball), pressed in by smooth random
//    dents (fingers), and widened or narrowed per axis until the sheet spans the box, so the
//    snapshot needs almost no fit; along an axis where the sheet falls short its outermost
//    parts are drawn outward;
//  - in the last keyframes the hands also fold the paper over every direction from the
//    ball's centre in which no paper lies yet, so the ball closes;
//  - the hands turn the ball so that a few given vertices come to their given places, and
//    in the end hold them there;
//  - small random kicks along the normals start the buckles; in g0 the top of the sheet first
//    droops (keyframe 2 of the table reaches down, not up).
// Also built, and switched off in today's sets (see the facets, core and firmHands parameters):
// flat pieces between straight creases that stay once cut, a core for a loose ball with a few
// corners drawn out to the box, and hands that hold against the layers. Turned on, they have
// not yet kept every limit of paper in the tight last keyframes.
// Switched off as well: hands that also close over notches (closeShort: directions from the
// middle whose outermost paper lies well inside), pinned vertices led in the box's frame
// rather than the extent's (pinsInBox), and a last fit that settles box and pins in turns
// (refitPins). Together (looseBallClosed) they keep every limit of paper and close g1 over
// its notch (short rays 0.05, outline gaps 0.154 / 0.22, a1/a3 1.551, worst fill 0.91), a
// hair short of its goals; seen from the front its last keyframe is a smaller lump with
// flat corners out. Small changes of its parameters move those figures by about 0.02.
#ifndef DV_TOOLS_CRUMPLE_SIM_H
#define DV_TOOLS_CRUMPLE_SIM_H

#include <cstdint>
#include <vector>

#include "tools/CrumpleMesh.h"

namespace tools {

// Lengths are in model units (the flat sheet spans 2), times in simulation steps, shares
// are fractions of the named quantity.
struct SimParams {
  uint64_t seed = 1;  // of the noise, the kicks and the dents

  // The paper.
  double thickness = 0.015;     // least distance kept between layers (model units)
  double exclusion = 0.030;     // pairs closer than this at rest never collide (model units)
  double stretchLimit = 0.03;   // share of its rest length an edge may stretch
  double compressLimit = 0.03;  // share of its rest length an edge may shrink
  double edgeStiffness = 0.2;   // share of an edge's error within the limits removed per iteration
  double foldLimit = 0.35;      // least distance across an edge, share of the flat one (about 150 degrees)
  double bendStiffness = 0.25;  // share of a bend's error removed per iteration
  double bendYield = 0.025;     // change of the distance across an edge, share of the flat one, that creases

  // The solver. A step: the container and the hands move the paper, edges and bends
  // iterate (the container holding it at the start), the edges settle, no vertex moves
  // farther than the collisions can see, the collisions push layers apart, and the edges
  // have the last word.
  int approachSteps = 400;    // steps from one keyframe's container to the next
  int relaxSteps = 150;       // steps at the keyframe's container before the snapshot
  int settleSteps = 300;      // most steps more, while layers still pass through each other
  int settleCheckEvery = 5;   // steps between two looks for such layers
  int iterations = 10;        // edge and bend iterations per step
  int containIterations = 1;  // of those, the first ones that start with the container
  int settleIterations = 0;   // edge iterations before the collisions
  int afterIterations = 6;    // edge iterations after the collisions
  double maxMove = 0.006;     // farthest a vertex moves in a step, below the thickness (model units)
  // Layers that pass through each other anyway (squeezed hard, a collision pass can push one
  // layer through the next): every this many steps the sheet is looked at, and a stretch of
  // steps that left it tangled is taken back and run again with more care, up to
  // carefulLevels times: each level halves the farthest move and adds a collision pass.
  // 0: never looked at.
  int untangleEvery = 0;
  int carefulLevels = 2;
  double damping = 0.6;    // share of the velocity kept per step
  double gridCell = 0.05;  // cell of the collision grids (model units)

  // Facets: the sheet folds as flat pieces joined by creases. Each keyframe's pieces are
  // those of the one before, the largest cut in two along a straight line through its middle
  // (across its length, give or take cutTurn), until there are facets[k] of them; a cut, once
  // made, stays a crease. Within a piece the paper keeps its flat shape (a rigid fit of its
  // rest shape, taken up by facetStiffness[k] per iteration) and never creases; the vertices
  // on a cut belong to no piece, so the paper hinges there and creases freely.
  std::vector<int> facets = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::vector<double> facetStiffness = {0, 0, 0, 0, 0, 0, 0, 0, 0};  // 0: no facets
  // First cuts, before the random ones: lines y = const in the material (model units).
  std::vector<double> firstCuts;
  double cutTurn = 0.6;  // most a cut turns away from across a piece's length (radians)

  // Starting the buckles.
  double noise = 0.004;        // amplitude of the initial out-of-plane noise (model units)
  int noiseModes = 8;          // smooth random waves summed into it
  double noiseShareMin = 0.3;  // least amplitude of a wave, share of the noise's
  double noiseWaveMin = 2;     // their wave numbers (radians per model unit)
  double noiseWaveMax = 9;
  double kick = 0.0004;    // speed of a kick along the normals (model units per step)
  int kickModes = 4;       // smooth random waves of one kick
  double kickWaveMin = 3;  // their wave numbers (radians per model unit)
  double kickWaveMax = 9;

  // The hands, one entry per target box (keyframe); entries 0 and 1 are the flat sheet.
  std::vector<double> exponent = {40, 40, 10, 5, 3.5, 2.8, 2.4, 2.2, 2.2};        // superellipsoid exponent
  std::vector<double> dentDepth = {0, 0, 0, 0.05, 0.10, 0.15, 0.15, 0.12, 0.10};  // share of the radius
  std::vector<int> kicksPerPhase = {0, 0, 2, 2, 2, 2, 1, 0, 0};                   // kicks while approaching
  std::vector<double> closeSpeed = {0, 0, 0, 0, 0, 0, 0.0005, 0.0005, 0.0005};    // model units per step
  // Paper within this angle of a gap is folded toward it (radians).
  std::vector<double> closeAngle = {0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6};
  double dentFrom = 0.5;     // the fingers press only beyond this share of the container's size
  int dentModes = 6;         // smooth random waves over the directions that make the fingers
  double dentWaveMin = 2.0;  // their wave numbers (radians per unit of direction cosine)
  double dentWaveMax = 4.5;
  double containShare = 1;  // share of the way back inside the container a vertex is moved per step
  double fitRate = 0.02;  // share of the sheet's extent error the container takes up per step
  double fitMin = 0.9;    // least and largest size of the container, shares of its box
  double fitMax = 1.3;
  double pullBelow = 0.99;  // share of the box's extent below which the outermost parts are pulled
  double pullBand = 0.3;    // share of the sheet's extent that is pulled
  double pullRate = 0.05;   // share of the shortfall pulled per step
  double pullMax = 0.004;   // most pulled per step (model units)
  int closeRays = 400;      // directions from the centre searched for gaps
  int closeEvery = 10;      // steps between two searches
  // 0: a gap is a direction from the vertex mean that meets no paper. Else, from the middle of
  // the extent, also one whose outermost paper is nearer than this share of the median.
  double closeShort = 0;
  int closeShortFrom = 2;  // keyframe from whose approach on it does

  // Keyframe 2 of g0: the top of the sheet droops about a line across it and the bottom
  // lifts a little, each a hinge-like bend over a narrow band. Going on into the next
  // keyframe, the bottom lifts on past the droop: the sheet bends as an S, so both sides of
  // the page come to the outside of the ball.
  double droop = 0;          // turn of the top per step (radians); 0: no droop
  int droopKeyframes = 1;    // keyframes, from 2 on, in which the hands droop and lift
  double droopHinge = 0.35;  // material y of the droop's hinge line (model units)
  double liftHinge = -0.7;   // material y of the lift's hinge line (model units)
  double hingeBand = 0.15;   // width of either bend (model units)
  double liftShare = 0.6;    // the lift's turn, share of the droop's

  // Vertices whose places in the last keyframe are given. A vertex's way to its place runs
  // in shares of the sheet's extent: from where it is when the hands start turning to where
  // its place lies in the last target box, scaled into the extent as it shrinks, so the fit
  // of each snapshot onto its box takes a vertex on its way to where it belongs then. From
  // the approach to keyframe turnFrom on the hands turn the ball as a whole, the way that
  // brings the pinned vertices toward where they belong; once the container of keyframe
  // holdFrom is reached they also take the pinned vertices in hand: a held vertex is drawn
  // along its way and kept there, the paper around follows it, and the container leaves it.
  struct Pin {
    int vertex;
    Vec3 last;  // the place in the last keyframe
  };
  std::vector<Pin> pins;
  int turnFrom = 5;
  double turnRate = 0.001;  // most turned per step (radians)
  int holdFrom = 7;
  // Firm hands: the collisions leave what the hands hold where it is (the layers give way),
  // and the hands keep holding while the paper settles.
  bool firmHands = false;
  double holdSpeed = 0.001;  // most a held vertex is drawn per step (model units)
  bool pinsInBox = false;    // the ways run in shares of the keyframe's box, not of the sheet's extent
  // For the generator: after setting the pinned vertices to their places, fit the last
  // keyframe to its box and place them again, in turns, until both hold.
  bool refitPins = false;

  // The last keyframes of a loose ball: the hands close the paper on a core core[k] across
  // (0: the box itself), and from the approach to keyframe reachFrom on draw a few corners out
  // of it to the box's faces, the paper within reachRadius of them (in the material) with them.
  std::vector<double> core = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Reach {
    int vertex;
    int axis;   // 0, 1, 2: x, y, z
    bool high;  // the box's high face on that axis, else its low one
  };
  std::vector<Reach> reaches;
  int reachFrom = 6;
  double reachRadius = 0.3;  // model units
  double reachSpeed = 0.001;  // model units per step
  double reachExponent = 8;   // of the hands that hold the reaching paper (superellipsoid)
  bool pinsReach = true;      // the paper around the pinned vertices leaves the core as well
  bool reachFit = true;       // those hands widen or narrow until the sheet spans the box

  static SimParams ball();
  static SimParams looseBall();
  // looseBall closed over its notches in the last keyframe (closeShort, pinsInBox, firmHands,
  // refitPins): not used for today's g1 (see the comment at the top).
  static SimParams looseBallClosed();
};

// One raw shape per target box (index 0 and 1: the rest shape, which is flat); the caller
// fits each to its box. Throws std::invalid_argument when a per-keyframe entry of prm does
// not match the number of targets.
std::vector<std::vector<Vec3>> simulateCrumple(const std::vector<Vec3>& rest,
                                               const std::vector<uint16_t>& tri,
                                               const std::vector<Box3>& targets, const SimParams& prm);

}  // namespace tools

#endif
