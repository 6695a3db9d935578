#pragma once
// Meshes made in code: faces appended one by one, each with the normal its winding gives (the
// corners go counter-clockwise seen from outside) and a colour per vertex, so shapes render
// flat-shaded without textures. The modules build their boxes, prisms and figures with it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/base/Color.h"
#include "engine/render/Mesh.h"

namespace Engine::Render {

class MeshBuilder {
public:
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, Color color);
    // Two triangles over four corners that share the face's normal.
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Color color);

    // Face colours of a box, in the order top, bottom, -Z, +Z, -X, +X.
    using BoxFaceColors = std::array<Color, 6>;
    // An axis-aligned box by its centre and size.
    void Box(glm::vec3 centre, glm::vec3 size, Color color);
    void Box(glm::vec3 centre, glm::vec3 size, const BoxFaceColors& faces);
    // The same colour a little darker on each side face, so edges read even without a light.
    static BoxFaceColors ShadedFaces(Color color);
    // A hexagonal prism with its corners toward ±Z, from y = top.y - height to top.y.
    void HexPrism(glm::vec3 top, float radius, float height, Color topColor, Color sideColor);
    // A ball of rings × segments faces.
    void Ball(glm::vec3 centre, float radius, Color color, int rings = 10, int segments = 16);
    // An upright closed cylinder standing on bottomCentre.
    void Cylinder(glm::vec3 bottomCentre, float radius, float height, Color color, int segments = 16);
    // The side wall of that cylinder alone, open at both ends (a glass, a pipe).
    void Tube(glm::vec3 bottomCentre, float radius, float height, Color color, int segments = 16);
    // A ring lying flat (its hole along Y): majorRadius from the centre to the middle of the
    // tube, minorRadius the tube's own; rings steps around the hole, sides around the tube.
    void Torus(glm::vec3 centre, float majorRadius, float minorRadius, Color color, int rings = 24, int sides = 10);
    // An upright cone on a closed base, its tip height above bottomCentre.
    void Cone(glm::vec3 bottomCentre, float radius, float height, Color color, int segments = 16);
    // An upright capsule around centre; height is the full length, both caps included, as the
    // capsule collider counts it (below two radii a ball is left). capRings per half-sphere.
    void Capsule(glm::vec3 centre, float radius, float height, Color color, int capRings = 4, int segments = 16);

    bool Empty() const { return _vertices.empty(); }
    std::shared_ptr<Mesh> Build(std::string name) const;

private:
    void Add(glm::vec3 point, glm::vec3 normal, Color color);

    std::vector<glm::vec3> _vertices;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec4> _colors;
    std::vector<int> _triangles;
};

} // namespace Engine::Render
