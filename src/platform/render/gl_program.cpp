/*
 * Compiles a vertex and a fragment stage and links them into one program, which the object owns
 * until it is destroyed. A failure in either stage or in the link puts the driver's log in the
 * caller's string, frees what was made so far and leaves no program behind. Building needs a
 * current GL context, and so does destroying a built program.
 */
#include "render/gl_program.h"

#include <vector>

namespace engine {

namespace {

const char* const kHeader = "#version 330 core\nprecision highp float;\nprecision highp int;\n";

GLuint compile(GLenum stage, const char* body, std::string* error) {
    GLuint shader = glCreateShader(stage);
    const char* parts[] = {kHeader, body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // An empty log still gets one zeroed char, so log.data() stays a terminated string.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* vertex, const char* fragment, std::string* error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) return glDeleteShader(vs), false;
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Shaders attached to a program are only marked here; GL frees them along with it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok) return true;
    char log[1024] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    *error = std::string("link: ") + log;
    glDeleteProgram(id_);
    id_ = 0;
    return false;
}

}  // namespace engine
