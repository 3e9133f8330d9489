// A linked GL shader program. Sources are written once in the subset GLSL 3.30 core and GLSL ES 3.00
// share (precision qualifiers, in/out, explicit attribute locations); the version line is added here,
// so the same text serves a phone's GLES 3.0.
#pragma once
#include <epoxy/gl.h>

#include <string>

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on failure returns false and `error` says which stage and why.
    bool build(const char* vertex, const char* fragment, std::string* error);
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
};

}  // namespace engine
