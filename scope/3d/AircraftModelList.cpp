#include "scope/3d/AircraftModelList.h"

#include <GL/gl.h>

#include "scope/3d/AircraftModel.h"
#include "scope/ScopeHost.h"

namespace {

GLenum GlMode(ModelPrimitive primitive)
{
    switch (primitive) {
    case ModelPrimitive::Triangles: return GL_TRIANGLES;
    case ModelPrimitive::Quads: return GL_QUADS;
    case ModelPrimitive::QuadStrip: return GL_QUAD_STRIP;
    }
    return GL_TRIANGLES;
}

}  // namespace

AircraftModelList::~AircraftModelList()
{
    if (name != 0 && host != nullptr && host->MakeCurrent())
        glDeleteLists(name, 1);
}

unsigned AircraftModelList::Name()
{
    if (name != 0)
        return name;
    name = glGenLists(1);
    if (name == 0)
        return 0;
    glNewList(name, GL_COMPILE);
    for (const ModelPart& part : AircraftModelParts()) {
        glBegin(GlMode(part.primitive));
        for (const ModelVertex& v : part.vertices) {
            glColor3f(v.red, v.green, v.blue);
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
    }
    glEndList();
    return name;
}
