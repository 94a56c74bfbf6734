// The one table of OpenGL entry points that the engine calls. Entries are filled from the driver's
// proc-address query of the current context (every entry, core or extension, the same way), so
// nothing above this layer links a GL function directly and a test can put a recording table in
// front of the driver's. A driver may answer a name it does not implement with a stub, so the
// capability bits, never a non-null entry, decide whether an extension may be used.
//
// Every entry is listed once below: the table, the loader and the recorder of the tests are made
// from that list.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstddef>

// Window-system allocation of vertex memory for GL_NV_vertex_array_range.
typedef void* (*QDVPFNALLOCATEMEMORYNVPROC)(GLsizei size, GLfloat readfreq, GLfloat writefreq, GLfloat priority);
// Counterpart of the allocation type above, for the glXFreeMemoryNV slot. It takes only the
// pointer, which has to be one that glXAllocateMemoryNV returned. Both types are spelled out here
// because this header does not include the GLX headers.
typedef void (*QDVPFNFREEMEMORYNVPROC)(void* pointer);

// C(name): a core function, typed after its own declaration. E(name, type): an extension function.
#define QDV_GL_ENTRIES(C, E)                                                                      \
    C(glGetString)                                                                                \
    C(glGetIntegerv)                                                                              \
    C(glGetFloatv)                                                                                \
    C(glGetError)                                                                                 \
    C(glIsEnabled)                                                                                \
    C(glEnable)                                                                                   \
    C(glDisable)                                                                                  \
    C(glHint)                                                                                     \
    C(glFlush)                                                                                    \
    C(glFinish)                                                                                   \
    C(glViewport)                                                                                 \
    C(glScissor)                                                                                  \
    C(glClear)                                                                                    \
    C(glClearColor)                                                                               \
    C(glClearDepth)                                                                               \
    C(glClearStencil)                                                                             \
    C(glColorMask)                                                                                \
    C(glDepthMask)                                                                                \
    C(glDepthFunc)                                                                                \
    C(glAlphaFunc)                                                                                \
    C(glBlendFunc)                                                                                \
    C(glCullFace)                                                                                 \
    C(glFrontFace)                                                                                \
    C(glPolygonMode)                                                                              \
    C(glPolygonOffset)                                                                            \
    C(glShadeModel)                                                                               \
    C(glLineWidth)                                                                                \
    C(glPointSize)                                                                                \
    C(glStencilFunc)                                                                              \
    C(glStencilOp)                                                                                \
    C(glStencilMask)                                                                              \
    C(glReadBuffer)                                                                               \
    C(glDrawBuffer)                                                                               \
    C(glReadPixels)                                                                               \
    C(glDrawPixels)                                                                               \
    C(glPixelStorei)                                                                              \
    C(glMatrixMode)                                                                               \
    C(glLoadIdentity)                                                                             \
    C(glLoadMatrixf)                                                                              \
    C(glMultMatrixf)                                                                              \
    C(glPushMatrix)                                                                               \
    C(glPopMatrix)                                                                                \
    C(glPushAttrib)                                                                               \
    C(glPopAttrib)                                                                                \
    C(glPushClientAttrib)                                                                         \
    C(glPopClientAttrib)                                                                          \
    C(glOrtho)                                                                                    \
    C(glFrustum)                                                                                  \
    C(glTranslatef)                                                                               \
    C(glRotatef)                                                                                  \
    C(glScalef)                                                                                   \
    C(glBegin)                                                                                    \
    C(glEnd)                                                                                      \
    C(glVertex2f)                                                                                 \
    C(glVertex3f)                                                                                 \
    C(glVertex3fv)                                                                                \
    C(glNormal3f)                                                                                 \
    C(glNormal3fv)                                                                                \
    C(glColor3f)                                                                                  \
    C(glColor4f)                                                                                  \
    C(glColor4fv)                                                                                 \
    C(glColor4ub)                                                                                 \
    C(glTexCoord2f)                                                                               \
    C(glTexCoord2fv)                                                                              \
    C(glRasterPos2f)                                                                              \
    C(glBitmap)                                                                                   \
    C(glGenLists)                                                                                 \
    C(glNewList)                                                                                  \
    C(glEndList)                                                                                  \
    C(glCallList)                                                                                 \
    C(glCallLists)                                                                                \
    C(glListBase)                                                                                 \
    C(glDeleteLists)                                                                              \
    C(glLightf)                                                                                   \
    C(glLightfv)                                                                                  \
    C(glGetLightfv)                                                                               \
    C(glLightModelfv)                                                                             \
    C(glLightModeli)                                                                              \
    C(glMaterialf)                                                                                \
    C(glMaterialfv)                                                                               \
    C(glColorMaterial)                                                                            \
    C(glFogf)                                                                                     \
    C(glFogfv)                                                                                    \
    C(glFogi)                                                                                     \
    C(glGenTextures)                                                                              \
    C(glDeleteTextures)                                                                           \
    C(glIsTexture)                                                                                \
    C(glBindTexture)                                                                              \
    C(glTexImage2D)                                                                               \
    C(glTexSubImage2D)                                                                            \
    C(glGetTexImage)                                                                              \
    C(glGetTexLevelParameteriv)                                                                   \
    C(glCopyTexSubImage2D)                                                                        \
    C(glTexParameteri)                                                                            \
    C(glTexParameterf)                                                                            \
    C(glTexEnvi)                                                                                  \
    C(glTexEnvf)                                                                                  \
    C(glTexEnvfv)                                                                                 \
    C(glTexGeni)                                                                                  \
    C(glTexGenfv)                                                                                 \
    C(glEnableClientState)                                                                        \
    C(glDisableClientState)                                                                       \
    C(glVertexPointer)                                                                            \
    C(glNormalPointer)                                                                            \
    C(glColorPointer)                                                                             \
    C(glTexCoordPointer)                                                                          \
    C(glDrawArrays)                                                                               \
    C(glDrawElements)                                                                             \
    /* GLU, a library linked beside the driver: never asked of the driver's query */              \
    C(gluBuild2DMipmaps)                                                                          \
    C(gluNewQuadric)                                                                              \
    C(gluDeleteQuadric)                                                                           \
    C(gluQuadricDrawStyle)                                                                        \
    C(gluQuadricNormals)                                                                          \
    C(gluQuadricOrientation)                                                                      \
    C(gluQuadricTexture)                                                                          \
    C(gluDisk)                                                                                    \
    C(gluSphere)                                                                                  \
    /* multi-texture */                                                                           \
    E(glMultiTexCoord2iARB, PFNGLMULTITEXCOORD2IARBPROC)                                          \
    E(glMultiTexCoord3fARB, PFNGLMULTITEXCOORD3FARBPROC)                                          \
    E(glMultiTexCoord2fvARB, PFNGLMULTITEXCOORD2FVARBPROC)                                        \
    E(glMultiTexCoord3fvARB, PFNGLMULTITEXCOORD3FVARBPROC)                                        \
    E(glMultiTexCoord4fvARB, PFNGLMULTITEXCOORD4FVARBPROC)                                        \
    E(glActiveTextureARB, PFNGLACTIVETEXTUREARBPROC)                                              \
    E(glClientActiveTextureARB, PFNGLCLIENTACTIVETEXTUREARBPROC)                                  \
    /* register combiners */                                                                      \
    E(glCombinerParameterfvNV, PFNGLCOMBINERPARAMETERFVNVPROC)                                    \
    E(glCombinerParameterfNV, PFNGLCOMBINERPARAMETERFNVPROC)                                      \
    E(glCombinerParameterivNV, PFNGLCOMBINERPARAMETERIVNVPROC)                                    \
    E(glCombinerParameteriNV, PFNGLCOMBINERPARAMETERINVPROC)                                      \
    E(glCombinerInputNV, PFNGLCOMBINERINPUTNVPROC)                                                \
    E(glCombinerOutputNV, PFNGLCOMBINEROUTPUTNVPROC)                                              \
    E(glFinalCombinerInputNV, PFNGLFINALCOMBINERINPUTNVPROC)                                      \
    E(glGetCombinerInputParameterfvNV, PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC)                    \
    E(glGetCombinerInputParameterivNV, PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC)                    \
    E(glGetCombinerOutputParameterfvNV, PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC)                  \
    E(glGetCombinerOutputParameterivNV, PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC)                  \
    E(glGetFinalCombinerInputParameterfvNV, PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC)          \
    E(glGetFinalCombinerInputParameterivNV, PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC)          \
    /* fog coordinate, compiled arrays, secondary colour */                                       \
    E(glFogCoordPointerEXT, PFNGLFOGCOORDPOINTEREXTPROC)                                          \
    E(glFogCoordfEXT, PFNGLFOGCOORDFEXTPROC)                                                      \
    E(glLockArraysEXT, PFNGLLOCKARRAYSEXTPROC)                                                    \
    E(glUnlockArraysEXT, PFNGLUNLOCKARRAYSEXTPROC)                                                \
    E(glSecondaryColor3fvEXT, PFNGLSECONDARYCOLOR3FVEXTPROC)                                      \
    /* NV vertex programs */                                                                      \
    E(glGenProgramsNV, PFNGLGENPROGRAMSNVPROC)                                                    \
    E(glDeleteProgramsNV, PFNGLDELETEPROGRAMSNVPROC)                                              \
    E(glLoadProgramNV, PFNGLLOADPROGRAMNVPROC)                                                    \
    E(glBindProgramNV, PFNGLBINDPROGRAMNVPROC)                                                    \
    E(glTrackMatrixNV, PFNGLTRACKMATRIXNVPROC)                                                    \
    E(glProgramParameter4fNV, PFNGLPROGRAMPARAMETER4FNVPROC)                                      \
    E(glExecuteProgramNV, PFNGLEXECUTEPROGRAMNVPROC)                                              \
    E(glGetProgramParameterfvNV, PFNGLGETPROGRAMPARAMETERFVNVPROC)                                \
    E(glVertexAttribPointerNV, PFNGLVERTEXATTRIBPOINTERNVPROC)                                    \
    E(glIsProgramNV, PFNGLISPROGRAMNVPROC)                                                        \
    E(glVertexAttrib1fvNV, PFNGLVERTEXATTRIB1FVNVPROC)                                            \
    E(glVertexAttrib2fvNV, PFNGLVERTEXATTRIB2FVNVPROC)                                            \
    E(glVertexAttrib3fvNV, PFNGLVERTEXATTRIB3FVNVPROC)                                            \
    E(glVertexAttrib4fvNV, PFNGLVERTEXATTRIB4FVNVPROC)                                            \
    /* vertex array range and fences */                                                           \
    E(glXAllocateMemoryNV, QDVPFNALLOCATEMEMORYNVPROC)                                            \
    E(glXFreeMemoryNV, QDVPFNFREEMEMORYNVPROC)                                                    \
    E(glVertexArrayRangeNV, PFNGLVERTEXARRAYRANGENVPROC)                                          \
    E(glDeleteFencesNV, PFNGLDELETEFENCESNVPROC)                                                  \
    E(glGenFencesNV, PFNGLGENFENCESNVPROC)                                                        \
    E(glIsFenceNV, PFNGLISFENCENVPROC)                                                            \
    E(glTestFenceNV, PFNGLTESTFENCENVPROC)                                                        \
    E(glGetFenceivNV, PFNGLGETFENCEIVNVPROC)                                                      \
    E(glFinishFenceNV, PFNGLFINISHFENCENVPROC)                                                    \
    E(glSetFenceNV, PFNGLSETFENCENVPROC)                                                          \
    /* texture compression, PN triangles */                                                       \
    E(glGetCompressedTexImageARB, PFNGLGETCOMPRESSEDTEXIMAGEARBPROC)                              \
    E(glCompressedTexImage2DARB, PFNGLCOMPRESSEDTEXIMAGE2DARBPROC)                                \
    E(glPNTrianglesiATI, PFNGLPNTRIANGLESIATIPROC)                                                \
    E(glPNTrianglesfATI, PFNGLPNTRIANGLESFATIPROC)                                                \
    /* ATI object buffers (the client's vertex storage) */                                        \
    E(glNewObjectBufferATI, PFNGLNEWOBJECTBUFFERATIPROC)                                          \
    E(glFreeObjectBufferATI, PFNGLFREEOBJECTBUFFERATIPROC)                                        \
    E(glUpdateObjectBufferATI, PFNGLUPDATEOBJECTBUFFERATIPROC)                                    \
    E(glArrayObjectATI, PFNGLARRAYOBJECTATIPROC)                                                  \
    /* ARB buffer objects (static vertex arrays uploaded once) */                                 \
    E(glGenBuffersARB, PFNGLGENBUFFERSARBPROC)                                                    \
    E(glDeleteBuffersARB, PFNGLDELETEBUFFERSARBPROC)                                              \
    E(glBindBufferARB, PFNGLBINDBUFFERARBPROC)                                                    \
    E(glBufferDataARB, PFNGLBUFFERDATAARBPROC)                                                    \
    /* GLSL programs (the client's programs in place of the vendor shader objects) */             \
    E(glCreateShader, PFNGLCREATESHADERPROC)                                                      \
    E(glShaderSource, PFNGLSHADERSOURCEPROC)                                                      \
    E(glCompileShader, PFNGLCOMPILESHADERPROC)                                                    \
    E(glGetShaderiv, PFNGLGETSHADERIVPROC)                                                        \
    E(glDeleteShader, PFNGLDELETESHADERPROC)                                                      \
    E(glCreateProgram, PFNGLCREATEPROGRAMPROC)                                                    \
    E(glAttachShader, PFNGLATTACHSHADERPROC)                                                      \
    E(glLinkProgram, PFNGLLINKPROGRAMPROC)                                                        \
    E(glGetProgramiv, PFNGLGETPROGRAMIVPROC)                                                      \
    E(glDeleteProgram, PFNGLDELETEPROGRAMPROC)                                                    \
    E(glUseProgram, PFNGLUSEPROGRAMPROC)                                                          \
    E(glIsProgram, PFNGLISPROGRAMPROC)                                                            \
    E(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                          \
    E(glUniform4fv, PFNGLUNIFORM4FVPROC)                                                          \
    E(glUniform1f, PFNGLUNIFORM1FPROC)                                                            \
    E(glUniform1i, PFNGLUNIFORM1IPROC)

namespace qdv::gl {

// For glEnable this yields "decltype(&::glEnable) glEnable = nullptr;". The leading :: is needed
// because the member has the same name as the function and would otherwise be confused with it
// inside the struct. decltype does not evaluate its operand, so the declaration in the GL headers
// is enough and the table creates no link dependency on the function. The type follows the
// header's declaration exactly, so a call through the slot is checked like a direct call.
#define QDV_GL_CORE_MEMBER(name) decltype(&::name) name = nullptr;
// The type is given in the list because glext.h declares prototypes for extension functions only
// on request, while its PFN types are always there. For glActiveTextureARB this yields
// "PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;". The type must itself be a pointer
// type, since no star is added here.
#define QDV_GL_EXT_MEMBER(name, type) type name = nullptr;
// One function pointer per listed entry, each named after its GL function, so a call reads
// GL().glEnable(...). A fresh table is all null, and calling a null slot is undefined behaviour,
// so a table must be filled before use. It owns nothing and can be copied freely: a test may copy
// DriverDispatch(), replace a few slots and install the copy, as long as the copy outlives its
// use. A copy does not follow later loads.
struct Dispatch {
    // Members appear in list order, but code reaches them by name or member pointer, never by
    // offset. A new entry is added to the list alone; the loader, the name table and the counting
    // table pick it up from there when rebuilt.
    QDV_GL_ENTRIES(QDV_GL_CORE_MEMBER, QDV_GL_EXT_MEMBER)
};
#undef QDV_GL_CORE_MEMBER
#undef QDV_GL_EXT_MEMBER

// Pastes the prefix onto the name, so glEnable becomes kEntry_glEnable. The prefix keeps the
// enumerators apart from the GL functions, whose names are already taken in the global namespace
// and as members of Dispatch. The comma belongs to the macro, because the list puts nothing
// between its items.
#define QDV_GL_CORE_INDEX(name) kEntry_##name,
// The type plays no part in an index and is dropped, so core and extension entries share one
// unbroken numbering.
#define QDV_GL_EXT_INDEX(name, type) kEntry_##name,
// Numbers the entries from 0 in list order: glGetString is 0, glGetIntegerv 1, glGetFloatv 2, and
// kEntryCount, standing after the last one, equals the number of entries. That makes it the right
// size for an array indexed by entry and the exclusive upper bound for range checks. Inserting or
// moving a list item shifts every value behind it, so refer to entries by enumerator or by
// EntryName, and do not keep the raw numbers from one build to the next. The enum is unscoped with
// int beneath, so a value passes directly to EntryName and CountedCallsOf.
enum DispatchEntry : int { QDV_GL_ENTRIES(QDV_GL_CORE_INDEX, QDV_GL_EXT_INDEX) kEntryCount };
#undef QDV_GL_CORE_INDEX
#undef QDV_GL_EXT_INDEX

// The name the driver is asked for, by entry.
const char* EntryName(int a_nEntry);

// A driver's proc-address query (eglGetProcAddress, SDL_GL_GetProcAddress).
using ProcAddressQuery = void* (*)(const char* a_pName);

// The table the engine calls: the driver's, unless a test put another in front of it.
Dispatch& GL();
// The driver's own entries, whatever table is active.
Dispatch& DriverDispatch();
// Makes a_pTable the table GL() answers (not owned); null puts the driver's back.
void SetActiveDispatch(Dispatch* a_pTable);

// Fills the driver's table from the query (remembered for ReloadDriverEntries); the number of
// entries the query answered.
int LoadDriverEntries(ProcAddressQuery a_pQuery);
// Fills the driver's table again from the last query; 0 when there was none.
int ReloadDriverEntries();

// While on, GL() answers a table that counts every call and forwards it to the driver's entries
// (null entries stay null), so that a frame's GL calls can be told; off puts the driver's back.
void CountCalls(bool a_bOn);
// The calls counted since the program started counting.
unsigned long long CountedCalls();
// The counted calls of one entry, so that a frame's calls can be told apart by function.
unsigned long long CountedCallsOf(int a_nEntry);

}  // namespace qdv::gl
