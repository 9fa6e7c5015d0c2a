// The OpenGL entry points and extension flags of the OpenGL back end, resolved
// through the procedure loader of the current context. The entry points are
// function pointers in namespace kgl (so they never collide with a system
// OpenGL library's symbols); the back end's sources call them unqualified after
// `using namespace kgl;`. Tests may swap any pointer for a wrapper of their own.
#pragma once

#include <GL/glcorearb.h>

#include <functional>

// Tokens of extensions outside the core headers.
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif
#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
// Guarded separately from the token above, so a header that supplies only one of the two still
// leaves both defined. This one is the per-texture or per-sampler parameter; the other is the
// query for the largest value the driver accepts. Defining the tokens does not make them usable: a
// context without anisotropic filtering rejects them with an invalid enum error, so check
// GLAD_GL_EXT_texture_filter_anisotropic before passing either one to GL.
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif

// Every entry point the back end loads: X(pointer type, name).
#define KGL_FUNCTIONS(X) \
    /* GL_VERSION_1_0 */ \
    X(PFNGLCULLFACEPROC, glCullFace) \
    X(PFNGLFRONTFACEPROC, glFrontFace) \
    X(PFNGLHINTPROC, glHint) \
    X(PFNGLLINEWIDTHPROC, glLineWidth) \
    X(PFNGLPOINTSIZEPROC, glPointSize) \
    X(PFNGLPOLYGONMODEPROC, glPolygonMode) \
    X(PFNGLSCISSORPROC, glScissor) \
    X(PFNGLTEXPARAMETERFPROC, glTexParameterf) \
    X(PFNGLTEXPARAMETERFVPROC, glTexParameterfv) \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri) \
    X(PFNGLTEXPARAMETERIVPROC, glTexParameteriv) \
    X(PFNGLTEXIMAGE1DPROC, glTexImage1D) \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D) \
    X(PFNGLDRAWBUFFERPROC, glDrawBuffer) \
    X(PFNGLCLEARPROC, glClear) \
    X(PFNGLCLEARCOLORPROC, glClearColor) \
    X(PFNGLCLEARSTENCILPROC, glClearStencil) \
    X(PFNGLCLEARDEPTHPROC, glClearDepth) \
    X(PFNGLSTENCILMASKPROC, glStencilMask) \
    X(PFNGLCOLORMASKPROC, glColorMask) \
    X(PFNGLDEPTHMASKPROC, glDepthMask) \
    X(PFNGLDISABLEPROC, glDisable) \
    X(PFNGLENABLEPROC, glEnable) \
    X(PFNGLFINISHPROC, glFinish) \
    X(PFNGLFLUSHPROC, glFlush) \
    X(PFNGLBLENDFUNCPROC, glBlendFunc) \
    X(PFNGLLOGICOPPROC, glLogicOp) \
    X(PFNGLSTENCILFUNCPROC, glStencilFunc) \
    X(PFNGLSTENCILOPPROC, glStencilOp) \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc) \
    X(PFNGLPIXELSTOREFPROC, glPixelStoref) \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei) \
    X(PFNGLREADBUFFERPROC, glReadBuffer) \
    X(PFNGLREADPIXELSPROC, glReadPixels) \
    X(PFNGLGETBOOLEANVPROC, glGetBooleanv) \
    X(PFNGLGETDOUBLEVPROC, glGetDoublev) \
    X(PFNGLGETERRORPROC, glGetError) \
    X(PFNGLGETFLOATVPROC, glGetFloatv) \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv) \
    X(PFNGLGETSTRINGPROC, glGetString) \
    X(PFNGLGETTEXIMAGEPROC, glGetTexImage) \
    X(PFNGLGETTEXPARAMETERFVPROC, glGetTexParameterfv) \
    X(PFNGLGETTEXPARAMETERIVPROC, glGetTexParameteriv) \
    X(PFNGLGETTEXLEVELPARAMETERFVPROC, glGetTexLevelParameterfv) \
    X(PFNGLGETTEXLEVELPARAMETERIVPROC, glGetTexLevelParameteriv) \
    X(PFNGLISENABLEDPROC, glIsEnabled) \
    X(PFNGLDEPTHRANGEPROC, glDepthRange) \
    X(PFNGLVIEWPORTPROC, glViewport) \
    /* GL_VERSION_1_1 */ \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays) \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements) \
    X(PFNGLGETPOINTERVPROC, glGetPointerv) \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset) \
    X(PFNGLCOPYTEXIMAGE1DPROC, glCopyTexImage1D) \
    X(PFNGLCOPYTEXIMAGE2DPROC, glCopyTexImage2D) \
    X(PFNGLCOPYTEXSUBIMAGE1DPROC, glCopyTexSubImage1D) \
    X(PFNGLCOPYTEXSUBIMAGE2DPROC, glCopyTexSubImage2D) \
    X(PFNGLTEXSUBIMAGE1DPROC, glTexSubImage1D) \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D) \
    X(PFNGLBINDTEXTUREPROC, glBindTexture) \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures) \
    X(PFNGLGENTEXTURESPROC, glGenTextures) \
    X(PFNGLISTEXTUREPROC, glIsTexture) \
    /* GL_VERSION_1_2 */ \
    X(PFNGLDRAWRANGEELEMENTSPROC, glDrawRangeElements) \
    X(PFNGLTEXIMAGE3DPROC, glTexImage3D) \
    X(PFNGLTEXSUBIMAGE3DPROC, glTexSubImage3D) \
    X(PFNGLCOPYTEXSUBIMAGE3DPROC, glCopyTexSubImage3D) \
    /* GL_VERSION_1_3 */ \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture) \
    X(PFNGLSAMPLECOVERAGEPROC, glSampleCoverage) \
    X(PFNGLCOMPRESSEDTEXIMAGE3DPROC, glCompressedTexImage3D) \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, glCompressedTexImage2D) \
    X(PFNGLCOMPRESSEDTEXIMAGE1DPROC, glCompressedTexImage1D) \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE3DPROC, glCompressedTexSubImage3D) \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, glCompressedTexSubImage2D) \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE1DPROC, glCompressedTexSubImage1D) \
    X(PFNGLGETCOMPRESSEDTEXIMAGEPROC, glGetCompressedTexImage) \
    /* GL_VERSION_1_4 */ \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate) \
    X(PFNGLMULTIDRAWARRAYSPROC, glMultiDrawArrays) \
    X(PFNGLMULTIDRAWELEMENTSPROC, glMultiDrawElements) \
    X(PFNGLPOINTPARAMETERFPROC, glPointParameterf) \
    X(PFNGLPOINTPARAMETERFVPROC, glPointParameterfv) \
    X(PFNGLPOINTPARAMETERIPROC, glPointParameteri) \
    X(PFNGLPOINTPARAMETERIVPROC, glPointParameteriv) \
    X(PFNGLBLENDCOLORPROC, glBlendColor) \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation) \
    /* GL_VERSION_1_5 */ \
    X(PFNGLGENQUERIESPROC, glGenQueries) \
    X(PFNGLDELETEQUERIESPROC, glDeleteQueries) \
    X(PFNGLISQUERYPROC, glIsQuery) \
    X(PFNGLBEGINQUERYPROC, glBeginQuery) \
    X(PFNGLENDQUERYPROC, glEndQuery) \
    X(PFNGLGETQUERYIVPROC, glGetQueryiv) \
    X(PFNGLGETQUERYOBJECTIVPROC, glGetQueryObjectiv) \
    X(PFNGLGETQUERYOBJECTUIVPROC, glGetQueryObjectuiv) \
    X(PFNGLBINDBUFFERPROC, glBindBuffer) \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers) \
    X(PFNGLGENBUFFERSPROC, glGenBuffers) \
    X(PFNGLISBUFFERPROC, glIsBuffer) \
    X(PFNGLBUFFERDATAPROC, glBufferData) \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData) \
    X(PFNGLGETBUFFERSUBDATAPROC, glGetBufferSubData) \
    X(PFNGLMAPBUFFERPROC, glMapBuffer) \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer) \
    X(PFNGLGETBUFFERPARAMETERIVPROC, glGetBufferParameteriv) \
    X(PFNGLGETBUFFERPOINTERVPROC, glGetBufferPointerv) \
    /* GL_VERSION_2_0 */ \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate) \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers) \
    X(PFNGLSTENCILOPSEPARATEPROC, glStencilOpSeparate) \
    X(PFNGLSTENCILFUNCSEPARATEPROC, glStencilFuncSeparate) \
    X(PFNGLSTENCILMASKSEPARATEPROC, glStencilMaskSeparate) \
    X(PFNGLATTACHSHADERPROC, glAttachShader) \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation) \
    X(PFNGLCOMPILESHADERPROC, glCompileShader) \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram) \
    X(PFNGLCREATESHADERPROC, glCreateShader) \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram) \
    X(PFNGLDELETESHADERPROC, glDeleteShader) \
    X(PFNGLDETACHSHADERPROC, glDetachShader) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLGETACTIVEATTRIBPROC, glGetActiveAttrib) \
    X(PFNGLGETACTIVEUNIFORMPROC, glGetActiveUniform) \
    X(PFNGLGETATTACHEDSHADERSPROC, glGetAttachedShaders) \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation) \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv) \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog) \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv) \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog) \
    X(PFNGLGETSHADERSOURCEPROC, glGetShaderSource) \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) \
    X(PFNGLGETUNIFORMFVPROC, glGetUniformfv) \
    X(PFNGLGETUNIFORMIVPROC, glGetUniformiv) \
    X(PFNGLGETVERTEXATTRIBDVPROC, glGetVertexAttribdv) \
    X(PFNGLGETVERTEXATTRIBFVPROC, glGetVertexAttribfv) \
    X(PFNGLGETVERTEXATTRIBIVPROC, glGetVertexAttribiv) \
    X(PFNGLGETVERTEXATTRIBPOINTERVPROC, glGetVertexAttribPointerv) \
    X(PFNGLISPROGRAMPROC, glIsProgram) \
    X(PFNGLISSHADERPROC, glIsShader) \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram) \
    X(PFNGLSHADERSOURCEPROC, glShaderSource) \
    X(PFNGLUSEPROGRAMPROC, glUseProgram) \
    X(PFNGLUNIFORM1FPROC, glUniform1f) \
    X(PFNGLUNIFORM2FPROC, glUniform2f) \
    X(PFNGLUNIFORM3FPROC, glUniform3f) \
    X(PFNGLUNIFORM4FPROC, glUniform4f) \
    X(PFNGLUNIFORM1IPROC, glUniform1i) \
    X(PFNGLUNIFORM2IPROC, glUniform2i) \
    X(PFNGLUNIFORM3IPROC, glUniform3i) \
    X(PFNGLUNIFORM4IPROC, glUniform4i) \
    X(PFNGLUNIFORM1FVPROC, glUniform1fv) \
    X(PFNGLUNIFORM2FVPROC, glUniform2fv) \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv) \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv) \
    X(PFNGLUNIFORM1IVPROC, glUniform1iv) \
    X(PFNGLUNIFORM2IVPROC, glUniform2iv) \
    X(PFNGLUNIFORM3IVPROC, glUniform3iv) \
    X(PFNGLUNIFORM4IVPROC, glUniform4iv) \
    X(PFNGLUNIFORMMATRIX2FVPROC, glUniformMatrix2fv) \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv) \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv) \
    X(PFNGLVALIDATEPROGRAMPROC, glValidateProgram) \
    X(PFNGLVERTEXATTRIB1DPROC, glVertexAttrib1d) \
    X(PFNGLVERTEXATTRIB1DVPROC, glVertexAttrib1dv) \
    X(PFNGLVERTEXATTRIB1FPROC, glVertexAttrib1f) \
    X(PFNGLVERTEXATTRIB1FVPROC, glVertexAttrib1fv) \
    X(PFNGLVERTEXATTRIB1SPROC, glVertexAttrib1s) \
    X(PFNGLVERTEXATTRIB1SVPROC, glVertexAttrib1sv) \
    X(PFNGLVERTEXATTRIB2DPROC, glVertexAttrib2d) \
    X(PFNGLVERTEXATTRIB2DVPROC, glVertexAttrib2dv) \
    X(PFNGLVERTEXATTRIB2FPROC, glVertexAttrib2f) \
    X(PFNGLVERTEXATTRIB2FVPROC, glVertexAttrib2fv) \
    X(PFNGLVERTEXATTRIB2SPROC, glVertexAttrib2s) \
    X(PFNGLVERTEXATTRIB2SVPROC, glVertexAttrib2sv) \
    X(PFNGLVERTEXATTRIB3DPROC, glVertexAttrib3d) \
    X(PFNGLVERTEXATTRIB3DVPROC, glVertexAttrib3dv) \
    X(PFNGLVERTEXATTRIB3FPROC, glVertexAttrib3f) \
    X(PFNGLVERTEXATTRIB3FVPROC, glVertexAttrib3fv) \
    X(PFNGLVERTEXATTRIB3SPROC, glVertexAttrib3s) \
    X(PFNGLVERTEXATTRIB3SVPROC, glVertexAttrib3sv) \
    X(PFNGLVERTEXATTRIB4NBVPROC, glVertexAttrib4Nbv) \
    X(PFNGLVERTEXATTRIB4NIVPROC, glVertexAttrib4Niv) \
    X(PFNGLVERTEXATTRIB4NSVPROC, glVertexAttrib4Nsv) \
    X(PFNGLVERTEXATTRIB4NUBPROC, glVertexAttrib4Nub) \
    X(PFNGLVERTEXATTRIB4NUBVPROC, glVertexAttrib4Nubv) \
    X(PFNGLVERTEXATTRIB4NUIVPROC, glVertexAttrib4Nuiv) \
    X(PFNGLVERTEXATTRIB4NUSVPROC, glVertexAttrib4Nusv) \
    X(PFNGLVERTEXATTRIB4BVPROC, glVertexAttrib4bv) \
    X(PFNGLVERTEXATTRIB4DPROC, glVertexAttrib4d) \
    X(PFNGLVERTEXATTRIB4DVPROC, glVertexAttrib4dv) \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f) \
    X(PFNGLVERTEXATTRIB4FVPROC, glVertexAttrib4fv) \
    X(PFNGLVERTEXATTRIB4IVPROC, glVertexAttrib4iv) \
    X(PFNGLVERTEXATTRIB4SPROC, glVertexAttrib4s) \
    X(PFNGLVERTEXATTRIB4SVPROC, glVertexAttrib4sv) \
    X(PFNGLVERTEXATTRIB4UBVPROC, glVertexAttrib4ubv) \
    X(PFNGLVERTEXATTRIB4UIVPROC, glVertexAttrib4uiv) \
    X(PFNGLVERTEXATTRIB4USVPROC, glVertexAttrib4usv) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer) \
    /* GL_VERSION_2_1 */ \
    X(PFNGLUNIFORMMATRIX2X3FVPROC, glUniformMatrix2x3fv) \
    X(PFNGLUNIFORMMATRIX3X2FVPROC, glUniformMatrix3x2fv) \
    X(PFNGLUNIFORMMATRIX2X4FVPROC, glUniformMatrix2x4fv) \
    X(PFNGLUNIFORMMATRIX4X2FVPROC, glUniformMatrix4x2fv) \
    X(PFNGLUNIFORMMATRIX3X4FVPROC, glUniformMatrix3x4fv) \
    X(PFNGLUNIFORMMATRIX4X3FVPROC, glUniformMatrix4x3fv) \
    /* GL_VERSION_3_0 */ \
    X(PFNGLCOLORMASKIPROC, glColorMaski) \
    X(PFNGLGETBOOLEANI_VPROC, glGetBooleani_v) \
    X(PFNGLGETINTEGERI_VPROC, glGetIntegeri_v) \
    X(PFNGLENABLEIPROC, glEnablei) \
    X(PFNGLDISABLEIPROC, glDisablei) \
    X(PFNGLISENABLEDIPROC, glIsEnabledi) \
    X(PFNGLBEGINTRANSFORMFEEDBACKPROC, glBeginTransformFeedback) \
    X(PFNGLENDTRANSFORMFEEDBACKPROC, glEndTransformFeedback) \
    X(PFNGLBINDBUFFERRANGEPROC, glBindBufferRange) \
    X(PFNGLBINDBUFFERBASEPROC, glBindBufferBase) \
    X(PFNGLTRANSFORMFEEDBACKVARYINGSPROC, glTransformFeedbackVaryings) \
    X(PFNGLGETTRANSFORMFEEDBACKVARYINGPROC, glGetTransformFeedbackVarying) \
    X(PFNGLCLAMPCOLORPROC, glClampColor) \
    X(PFNGLBEGINCONDITIONALRENDERPROC, glBeginConditionalRender) \
    X(PFNGLENDCONDITIONALRENDERPROC, glEndConditionalRender) \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, glVertexAttribIPointer) \
    X(PFNGLGETVERTEXATTRIBIIVPROC, glGetVertexAttribIiv) \
    X(PFNGLGETVERTEXATTRIBIUIVPROC, glGetVertexAttribIuiv) \
    X(PFNGLVERTEXATTRIBI1IPROC, glVertexAttribI1i) \
    X(PFNGLVERTEXATTRIBI2IPROC, glVertexAttribI2i) \
    X(PFNGLVERTEXATTRIBI3IPROC, glVertexAttribI3i) \
    X(PFNGLVERTEXATTRIBI4IPROC, glVertexAttribI4i) \
    X(PFNGLVERTEXATTRIBI1UIPROC, glVertexAttribI1ui) \
    X(PFNGLVERTEXATTRIBI2UIPROC, glVertexAttribI2ui) \
    X(PFNGLVERTEXATTRIBI3UIPROC, glVertexAttribI3ui) \
    X(PFNGLVERTEXATTRIBI4UIPROC, glVertexAttribI4ui) \
    X(PFNGLVERTEXATTRIBI1IVPROC, glVertexAttribI1iv) \
    X(PFNGLVERTEXATTRIBI2IVPROC, glVertexAttribI2iv) \
    X(PFNGLVERTEXATTRIBI3IVPROC, glVertexAttribI3iv) \
    X(PFNGLVERTEXATTRIBI4IVPROC, glVertexAttribI4iv) \
    X(PFNGLVERTEXATTRIBI1UIVPROC, glVertexAttribI1uiv) \
    X(PFNGLVERTEXATTRIBI2UIVPROC, glVertexAttribI2uiv) \
    X(PFNGLVERTEXATTRIBI3UIVPROC, glVertexAttribI3uiv) \
    X(PFNGLVERTEXATTRIBI4UIVPROC, glVertexAttribI4uiv) \
    X(PFNGLVERTEXATTRIBI4BVPROC, glVertexAttribI4bv) \
    X(PFNGLVERTEXATTRIBI4SVPROC, glVertexAttribI4sv) \
    X(PFNGLVERTEXATTRIBI4UBVPROC, glVertexAttribI4ubv) \
    X(PFNGLVERTEXATTRIBI4USVPROC, glVertexAttribI4usv) \
    X(PFNGLGETUNIFORMUIVPROC, glGetUniformuiv) \
    X(PFNGLBINDFRAGDATALOCATIONPROC, glBindFragDataLocation) \
    X(PFNGLGETFRAGDATALOCATIONPROC, glGetFragDataLocation) \
    X(PFNGLUNIFORM1UIPROC, glUniform1ui) \
    X(PFNGLUNIFORM2UIPROC, glUniform2ui) \
    X(PFNGLUNIFORM3UIPROC, glUniform3ui) \
    X(PFNGLUNIFORM4UIPROC, glUniform4ui) \
    X(PFNGLUNIFORM1UIVPROC, glUniform1uiv) \
    X(PFNGLUNIFORM2UIVPROC, glUniform2uiv) \
    X(PFNGLUNIFORM3UIVPROC, glUniform3uiv) \
    X(PFNGLUNIFORM4UIVPROC, glUniform4uiv) \
    X(PFNGLTEXPARAMETERIIVPROC, glTexParameterIiv) \
    X(PFNGLTEXPARAMETERIUIVPROC, glTexParameterIuiv) \
    X(PFNGLGETTEXPARAMETERIIVPROC, glGetTexParameterIiv) \
    X(PFNGLGETTEXPARAMETERIUIVPROC, glGetTexParameterIuiv) \
    X(PFNGLCLEARBUFFERIVPROC, glClearBufferiv) \
    X(PFNGLCLEARBUFFERUIVPROC, glClearBufferuiv) \
    X(PFNGLCLEARBUFFERFVPROC, glClearBufferfv) \
    X(PFNGLCLEARBUFFERFIPROC, glClearBufferfi) \
    X(PFNGLGETSTRINGIPROC, glGetStringi) \
    X(PFNGLISRENDERBUFFERPROC, glIsRenderbuffer) \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer) \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers) \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers) \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage) \
    X(PFNGLGETRENDERBUFFERPARAMETERIVPROC, glGetRenderbufferParameteriv) \
    X(PFNGLISFRAMEBUFFERPROC, glIsFramebuffer) \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer) \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers) \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus) \
    X(PFNGLFRAMEBUFFERTEXTURE1DPROC, glFramebufferTexture1D) \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D) \
    X(PFNGLFRAMEBUFFERTEXTURE3DPROC, glFramebufferTexture3D) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer) \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, glGetFramebufferAttachmentParameteriv) \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap) \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer) \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample) \
    X(PFNGLFRAMEBUFFERTEXTURELAYERPROC, glFramebufferTextureLayer) \
    X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange) \
    X(PFNGLFLUSHMAPPEDBUFFERRANGEPROC, glFlushMappedBufferRange) \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray) \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays) \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays) \
    X(PFNGLISVERTEXARRAYPROC, glIsVertexArray) \
    /* GL_VERSION_3_1 */ \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, glDrawArraysInstanced) \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced) \
    X(PFNGLTEXBUFFERPROC, glTexBuffer) \
    X(PFNGLPRIMITIVERESTARTINDEXPROC, glPrimitiveRestartIndex) \
    X(PFNGLCOPYBUFFERSUBDATAPROC, glCopyBufferSubData) \
    X(PFNGLGETUNIFORMINDICESPROC, glGetUniformIndices) \
    X(PFNGLGETACTIVEUNIFORMSIVPROC, glGetActiveUniformsiv) \
    X(PFNGLGETACTIVEUNIFORMNAMEPROC, glGetActiveUniformName) \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, glGetUniformBlockIndex) \
    X(PFNGLGETACTIVEUNIFORMBLOCKIVPROC, glGetActiveUniformBlockiv) \
    X(PFNGLGETACTIVEUNIFORMBLOCKNAMEPROC, glGetActiveUniformBlockName) \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, glUniformBlockBinding) \
    /* GL_VERSION_3_2 */ \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, glDrawElementsBaseVertex) \
    X(PFNGLDRAWRANGEELEMENTSBASEVERTEXPROC, glDrawRangeElementsBaseVertex) \
    X(PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC, glDrawElementsInstancedBaseVertex) \
    X(PFNGLMULTIDRAWELEMENTSBASEVERTEXPROC, glMultiDrawElementsBaseVertex) \
    X(PFNGLPROVOKINGVERTEXPROC, glProvokingVertex) \
    X(PFNGLFENCESYNCPROC, glFenceSync) \
    X(PFNGLISSYNCPROC, glIsSync) \
    X(PFNGLDELETESYNCPROC, glDeleteSync) \
    X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync) \
    X(PFNGLWAITSYNCPROC, glWaitSync) \
    X(PFNGLGETINTEGER64VPROC, glGetInteger64v) \
    X(PFNGLGETSYNCIVPROC, glGetSynciv) \
    X(PFNGLGETINTEGER64I_VPROC, glGetInteger64i_v) \
    X(PFNGLGETBUFFERPARAMETERI64VPROC, glGetBufferParameteri64v) \
    X(PFNGLFRAMEBUFFERTEXTUREPROC, glFramebufferTexture) \
    X(PFNGLTEXIMAGE2DMULTISAMPLEPROC, glTexImage2DMultisample) \
    X(PFNGLTEXIMAGE3DMULTISAMPLEPROC, glTexImage3DMultisample) \
    X(PFNGLGETMULTISAMPLEFVPROC, glGetMultisamplefv) \
    X(PFNGLSAMPLEMASKIPROC, glSampleMaski) \
    /* GL_VERSION_3_3 */ \
    X(PFNGLBINDFRAGDATALOCATIONINDEXEDPROC, glBindFragDataLocationIndexed) \
    X(PFNGLGETFRAGDATAINDEXPROC, glGetFragDataIndex) \
    X(PFNGLGENSAMPLERSPROC, glGenSamplers) \
    X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers) \
    X(PFNGLISSAMPLERPROC, glIsSampler) \
    X(PFNGLBINDSAMPLERPROC, glBindSampler) \
    X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri) \
    X(PFNGLSAMPLERPARAMETERIVPROC, glSamplerParameteriv) \
    X(PFNGLSAMPLERPARAMETERFPROC, glSamplerParameterf) \
    X(PFNGLSAMPLERPARAMETERFVPROC, glSamplerParameterfv) \
    X(PFNGLSAMPLERPARAMETERIIVPROC, glSamplerParameterIiv) \
    X(PFNGLSAMPLERPARAMETERIUIVPROC, glSamplerParameterIuiv) \
    X(PFNGLGETSAMPLERPARAMETERIVPROC, glGetSamplerParameteriv) \
    X(PFNGLGETSAMPLERPARAMETERIIVPROC, glGetSamplerParameterIiv) \
    X(PFNGLGETSAMPLERPARAMETERFVPROC, glGetSamplerParameterfv) \
    X(PFNGLGETSAMPLERPARAMETERIUIVPROC, glGetSamplerParameterIuiv) \
    X(PFNGLQUERYCOUNTERPROC, glQueryCounter) \
    X(PFNGLGETQUERYOBJECTI64VPROC, glGetQueryObjecti64v) \
    X(PFNGLGETQUERYOBJECTUI64VPROC, glGetQueryObjectui64v) \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor) \
    X(PFNGLVERTEXATTRIBP1UIPROC, glVertexAttribP1ui) \
    X(PFNGLVERTEXATTRIBP1UIVPROC, glVertexAttribP1uiv) \
    X(PFNGLVERTEXATTRIBP2UIPROC, glVertexAttribP2ui) \
    X(PFNGLVERTEXATTRIBP2UIVPROC, glVertexAttribP2uiv) \
    X(PFNGLVERTEXATTRIBP3UIPROC, glVertexAttribP3ui) \
    X(PFNGLVERTEXATTRIBP3UIVPROC, glVertexAttribP3uiv) \
    X(PFNGLVERTEXATTRIBP4UIPROC, glVertexAttribP4ui) \
    X(PFNGLVERTEXATTRIBP4UIVPROC, glVertexAttribP4uiv) \
    /* GL_VERSION_4_0 */ \
    X(PFNGLBLENDFUNCIPROC, glBlendFunci) \
    X(PFNGLBLENDFUNCSEPARATEIPROC, glBlendFuncSeparatei) \
    X(PFNGLBLENDEQUATIONIPROC, glBlendEquationi) \
    X(PFNGLBLENDEQUATIONSEPARATEIPROC, glBlendEquationSeparatei) \
    X(PFNGLMINSAMPLESHADINGPROC, glMinSampleShading) \
    /* GL_VERSION_4_1 */ \
    X(PFNGLGETPROGRAMBINARYPROC, glGetProgramBinary) \
    X(PFNGLPROGRAMBINARYPROC, glProgramBinary) \
    X(PFNGLPROGRAMPARAMETERIPROC, glProgramParameteri) \
    /* GL_VERSION_4_2 */ \
    X(PFNGLTEXSTORAGE1DPROC, glTexStorage1D) \
    X(PFNGLTEXSTORAGE2DPROC, glTexStorage2D) \
    X(PFNGLTEXSTORAGE3DPROC, glTexStorage3D) \
    X(PFNGLMEMORYBARRIERPROC, glMemoryBarrier) \
    /* GL_VERSION_4_3 */ \
    X(PFNGLBINDVERTEXBUFFERPROC, glBindVertexBuffer) \
    X(PFNGLVERTEXATTRIBFORMATPROC, glVertexAttribFormat) \
    X(PFNGLVERTEXATTRIBIFORMATPROC, glVertexAttribIFormat) \
    X(PFNGLVERTEXATTRIBLFORMATPROC, glVertexAttribLFormat) \
    X(PFNGLVERTEXATTRIBBINDINGPROC, glVertexAttribBinding) \
    X(PFNGLVERTEXBINDINGDIVISORPROC, glVertexBindingDivisor) \
    X(PFNGLDEBUGMESSAGECONTROLPROC, glDebugMessageControl) \
    X(PFNGLDEBUGMESSAGEINSERTPROC, glDebugMessageInsert) \
    X(PFNGLDEBUGMESSAGECALLBACKPROC, glDebugMessageCallback) \
    X(PFNGLGETDEBUGMESSAGELOGPROC, glGetDebugMessageLog) \
    X(PFNGLPUSHDEBUGGROUPPROC, glPushDebugGroup) \
    X(PFNGLPOPDEBUGGROUPPROC, glPopDebugGroup) \
    X(PFNGLOBJECTLABELPROC, glObjectLabel) \
    X(PFNGLGETOBJECTLABELPROC, glGetObjectLabel) \
    X(PFNGLOBJECTPTRLABELPROC, glObjectPtrLabel) \
    X(PFNGLGETOBJECTPTRLABELPROC, glGetObjectPtrLabel) \
    X(PFNGLINVALIDATEFRAMEBUFFERPROC, glInvalidateFramebuffer) \
    /* GL_VERSION_4_4 */ \
    X(PFNGLBUFFERSTORAGEPROC, glBufferStorage) \
    /* GL_ARB_draw_buffers_blend */ \
    X(PFNGLBLENDFUNCIARBPROC, glBlendFunciARB) \
    X(PFNGLBLENDFUNCSEPARATEIARBPROC, glBlendFuncSeparateiARB) \
    X(PFNGLBLENDEQUATIONIARBPROC, glBlendEquationiARB) \
    X(PFNGLBLENDEQUATIONSEPARATEIARBPROC, glBlendEquationSeparateiARB) \
    /* GL_ARB_debug_output */ \
    X(PFNGLDEBUGMESSAGECONTROLARBPROC, glDebugMessageControlARB) \
    X(PFNGLDEBUGMESSAGEINSERTARBPROC, glDebugMessageInsertARB) \
    X(PFNGLDEBUGMESSAGECALLBACKARBPROC, glDebugMessageCallbackARB) \
    X(PFNGLGETDEBUGMESSAGELOGARBPROC, glGetDebugMessageLogARB) \
    /* end */

// Every extension the back end asks about, without the "GL_" prefix:
// X(ARB_buffer_storage) gives the flag GLAD_GL_ARB_buffer_storage.
#define KGL_EXTENSIONS(X) \
    X(ARB_buffer_storage) \
    X(ARB_debug_output) \
    X(ARB_draw_buffers_blend) \
    X(ARB_get_program_binary) \
    X(ARB_gpu_shader5) \
    X(ARB_texture_compression_bptc) \
    X(ARB_texture_storage) \
    X(ARB_timer_query) \
    X(ARB_vertex_attrib_binding) \
    X(EXT_texture_compression_s3tc) \
    X(EXT_texture_filter_anisotropic) \
    X(KHR_debug) \
    /* end */

namespace kgl {
// Turns a list entry into a declaration: X(PFNGLCLEARPROC, glClear) becomes extern PFNGLCLEARPROC
// glClear. The loader's source expands the same list to define, resolve and clear the pointers, so
// a new entry point needs one new line in KGL_FUNCTIONS and nothing else. Its name must be spelled
// exactly as GL spells it, since it becomes the lookup string. In the lists, each line but the
// last needs its backslash, and remarks must use the block form: a line comment would swallow the
// entries after it, because continued lines are joined before comments are removed.
#define KGL_DECLARE_FUNCTION(type, name) extern type name;
// These are variables, null until kgl_load succeeds and again after kgl_unload, and calling a null
// one is undefined. Even after a successful load, an entry point newer than the context can be
// null: glBufferStorage belongs to GL 4.4, so a 3.3 context may lack it. Code using entries beyond
// its required version must check the version, the extension flag or the pointer first. Sources
// that call them unqualified must not define GL_GLEXT_PROTOTYPES before the GL header, because the
// global prototypes would then make names such as glClear ambiguous.
KGL_FUNCTIONS(KGL_DECLARE_FUNCTION)
#undef KGL_DECLARE_FUNCTION
} // namespace kgl

// Nonzero when the current context offers the extension.
#define KGL_DECLARE_EXTENSION(name) extern int GLAD_GL_##name;
// The flags live in the global namespace and reflect only what the driver lists; they are not
// derived from the version. A context may offer a feature as core without listing the extension,
// so a feature that became core is best tested by version or flag. For example, per-buffer
// blending is core from GL 4.0 as glBlendFunci, while ARB_draw_buffers_blend provides
// glBlendFunciARB, a separate pointer: the test that passed decides which one to call. A flag says
// nothing about whether a particular pointer was resolved.
KGL_EXTENSIONS(KGL_DECLARE_EXTENSION)
#undef KGL_DECLARE_EXTENSION

using kgl_proc_loader = std::function<void*(const char* name)>;

// Resolves every entry point through the loader (an entry point the context
// does not know stays null), reads the context's version and sets the
// extension flags from its extension list. The context must be current.
// False, with everything cleared, when the context answers no version.
bool kgl_load(const kgl_proc_loader& loader);

// Clears every entry point, flag and the version.
void kgl_unload();

// The version of the context kgl_load last loaded (0.0 when none).
int kgl_major_version();
// Means little without the major number: 3.3 and 4.3 both answer 3 here. To require at least 4.3,
// test for a major above 4, or a major equal to 4 with a minor of at least 3; comparing the two
// parts independently would wrongly reject 5.0. With nothing loaded both parts are 0, so such a
// minimum test fails without a separate check. The numbers are stored by kgl_load, so reading them
// makes no GL call, and they do not follow a later change of context until kgl_load runs again.
int kgl_minor_version();
