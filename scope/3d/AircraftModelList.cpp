#include "scope/3d/AircraftModelList.h"

#include <GL/gl.h>

#include "scope/3d/AircraftModel.h"
#include "scope/ScopeHost.h"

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
    // One primitive: each glBegin of a list is a draw of its own when the
    // list is called, two thousand times a frame.
    glNewList(name, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    for (const ModelVertex& v : AircraftModelTriangles()) {
        glColor3f(v.red, v.green, v.blue);
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
    glEndList();
    return name;
}
