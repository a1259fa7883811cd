// The GL entry points the renderer uses, loaded at run time. The renderer calls through the
// table; Load fills it from SDL_GL_GetProcAddress once a context is current, so the binary
// links no GL library (an Android build works the same way).
#pragma once
// Must stand before the include. With 0, gl3.h leaves out the prototypes of the GL functions but
// still declares the PFNGL...PROC pointer types that the table is built from. A direct call such
// as glClear(...) then fails to compile instead of quietly asking for a GL library at link time,
// which keeps callers on the table.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <functional>
#include <string>

namespace platform::sdl {

// Name in the table, then the GL function's type suffix.
#define OUTPOST_GL_FUNCTIONS(X)                                     \
  X(ActiveTexture, ACTIVETEXTURE)                                   \
  X(AttachShader, ATTACHSHADER)                                     \
  X(BindBuffer, BINDBUFFER)                                         \
  X(BindFramebuffer, BINDFRAMEBUFFER)                               \
  X(BindRenderbuffer, BINDRENDERBUFFER)                             \
  X(BindSampler, BINDSAMPLER)                                       \
  X(BindTexture, BINDTEXTURE)                                       \
  X(BindVertexArray, BINDVERTEXARRAY)                               \
  X(BlendFuncSeparate, BLENDFUNCSEPARATE)                           \
  X(BlitFramebuffer, BLITFRAMEBUFFER)                               \
  X(BufferData, BUFFERDATA)                                         \
  X(BufferSubData, BUFFERSUBDATA)                                   \
  X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS)                 \
  X(Clear, CLEAR)                                                   \
  X(ClearColor, CLEARCOLOR)                                         \
  X(ClearDepthf, CLEARDEPTHF)                                       \
  X(CompileShader, COMPILESHADER)                                   \
  X(CreateProgram, CREATEPROGRAM)                                   \
  X(CreateShader, CREATESHADER)                                     \
  X(CullFace, CULLFACE)                                             \
  X(DeleteBuffers, DELETEBUFFERS)                                   \
  X(DeleteFramebuffers, DELETEFRAMEBUFFERS)                         \
  X(DeleteProgram, DELETEPROGRAM)                                   \
  X(DeleteRenderbuffers, DELETERENDERBUFFERS)                       \
  X(DeleteSamplers, DELETESAMPLERS)                                 \
  X(DeleteShader, DELETESHADER)                                     \
  X(DeleteTextures, DELETETEXTURES)                                 \
  X(DeleteVertexArrays, DELETEVERTEXARRAYS)                         \
  X(DepthFunc, DEPTHFUNC)                                           \
  X(DepthMask, DEPTHMASK)                                           \
  X(Disable, DISABLE)                                               \
  X(DrawArrays, DRAWARRAYS)                                         \
  X(DrawArraysInstanced, DRAWARRAYSINSTANCED)                       \
  X(DrawElements, DRAWELEMENTS)                                     \
  X(DrawElementsInstanced, DRAWELEMENTSINSTANCED)                   \
  X(Enable, ENABLE)                                                 \
  X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY)               \
  X(Finish, FINISH)                                                 \
  X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER)               \
  X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D)                     \
  X(GenBuffers, GENBUFFERS)                                         \
  X(GenFramebuffers, GENFRAMEBUFFERS)                               \
  X(GenRenderbuffers, GENRENDERBUFFERS)                             \
  X(GenSamplers, GENSAMPLERS)                                       \
  X(GenTextures, GENTEXTURES)                                       \
  X(GenVertexArrays, GENVERTEXARRAYS)                               \
  X(GenerateMipmap, GENERATEMIPMAP)                                 \
  X(GetError, GETERROR)                                             \
  X(GetIntegerv, GETINTEGERV)                                       \
  X(GetProgramInfoLog, GETPROGRAMINFOLOG)                           \
  X(GetProgramiv, GETPROGRAMIV)                                     \
  X(GetShaderInfoLog, GETSHADERINFOLOG)                             \
  X(GetShaderiv, GETSHADERIV)                                       \
  X(GetString, GETSTRING)                                           \
  X(GetUniformLocation, GETUNIFORMLOCATION)                         \
  X(LinkProgram, LINKPROGRAM)                                       \
  X(PixelStorei, PIXELSTOREI)                                       \
  X(PolygonOffset, POLYGONOFFSET)                                   \
  X(ReadPixels, READPIXELS)                                         \
  X(RenderbufferStorage, RENDERBUFFERSTORAGE)                       \
  X(RenderbufferStorageMultisample, RENDERBUFFERSTORAGEMULTISAMPLE) \
  X(SamplerParameteri, SAMPLERPARAMETERI)                           \
  X(Scissor, SCISSOR)                                               \
  X(ShaderSource, SHADERSOURCE)                                     \
  X(TexImage2D, TEXIMAGE2D)                                         \
  X(TexParameteri, TEXPARAMETERI)                                   \
  X(Uniform1f, UNIFORM1F)                                           \
  X(Uniform1i, UNIFORM1I)                                           \
  X(Uniform2f, UNIFORM2F)                                           \
  X(Uniform3f, UNIFORM3F)                                           \
  X(Uniform4f, UNIFORM4F)                                           \
  X(UniformMatrix3fv, UNIFORMMATRIX3FV)                             \
  X(UniformMatrix4fv, UNIFORMMATRIX4FV)                             \
  X(UseProgram, USEPROGRAM)                                         \
  X(VertexAttribDivisor, VERTEXATTRIBDIVISOR)                       \
  X(VertexAttribPointer, VERTEXATTRIBPOINTER)                       \
  X(Viewport, VIEWPORT)

// One pointer per row of OUTPOST_GL_FUNCTIONS. Entries are null until Load has run, and calling a
// null entry is undefined, so use the table only after Load has returned true. After a failed Load
// it may be partly filled: rows before the missing function are set, that one is null, and later
// rows keep what they had. On some platforms the addresses belong to the context that was current
// when they were fetched, so a new context calls for another Load.
struct GlApi {
// Turns a row into a member: X(BindBuffer, BINDBUFFER) becomes PFNGLBINDBUFFERPROC BindBuffer =
// nullptr, and the loader later asks for "glBindBuffer". The row spells the name twice because the
// preprocessor cannot change case. A wrong second spelling names an unknown type and fails to
// compile, while a wrong first one compiles here and shows up only when the lookup finds no such
// function.
#define OUTPOST_GL_MEMBER(name, upper) PFNGL##upper##PROC name = nullptr;
  // The same list declares the members here and drives the lookups in Load, so the two cannot
  // drift apart. To use another GL function, add one row to the list, with its name without the gl
  // prefix and then in capitals; no other edit is needed for it to be declared and loaded. Each
  // row is also a requirement: Load fails if the context lacks that function, even if nothing
  // calls it.
  OUTPOST_GL_FUNCTIONS(OUTPOST_GL_MEMBER)
#undef OUTPOST_GL_MEMBER
  // Fills every entry from the current context through `getProc`; false (naming the first
  // missing one) if any is absent.
  bool Load(const std::function<void*(const char*)>& getProc, std::string& error);
};

}  // namespace platform::sdl
