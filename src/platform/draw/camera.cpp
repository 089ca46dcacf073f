// camera.cpp -- the camera's matrices, with glm.
#include "platform/draw/camera.h"

#include "platform/draw/gl.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace fw {

// The fields already hold the default eye, so this only turns the view direction from its initial
// (0, 0, -1) towards the origin; the eye itself stays at (28, 21, 28).
CameraPersp::CameraPersp() {
    lookAt(eye_, Vec3f(0.0f));
}

void CameraPersp::setPerspective(float verticalFovDegrees, float aspectRatio, float nearPlane,
                                 float farPlane) {
    fovDegrees_ = verticalFovDegrees;
    aspectRatio_ = aspectRatio;
    nearClip_ = nearPlane;
    farClip_ = farPlane;
}

void CameraPersp::lookAt(const Vec3f& eye, const Vec3f& target) {
    eye_ = eye;
    const Vec3f towards = target - eye;
    const float length = glm::length(towards);
    // Both a zero length (eye on the target) and a non-finite one keep the old direction. For
    // example, eye (0, 0, 5) and target at the origin give towards (0, 0, -5), length 5, direction
    // (0, 0, -1).
    if (length > 0.0f && std::isfinite(length))
        viewDirection_ = towards / length;
}

glm::mat4 CameraPersp::getProjectionMatrix() const {
    return glm::perspective(glm::radians(fovDegrees_), aspectRatio_, nearClip_, farClip_);
}

glm::mat4 CameraPersp::getModelViewMatrix() const {
    // Looking along the up direction leaves no sideways axis; any up across the view will do.
    Vec3f up = worldUp_;
    // The fallback up is the x axis unless the view runs mostly along x; then the y axis is used.
    if (glm::length(glm::cross(viewDirection_, up)) < 1e-6f)
        up = std::fabs(viewDirection_.x) < 0.9f ? Vec3f(1, 0, 0) : Vec3f(0, 1, 0);
    return glm::lookAt(eye_, eye_ + viewDirection_, up);
}

// Leaves GL_MODELVIEW as the current matrix mode.
void setMatrices(const CameraPersp& camera) {
    const glm::mat4 projection = camera.getProjectionMatrix();
    const glm::mat4 modelView = camera.getModelViewMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(glm::value_ptr(projection));
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(glm::value_ptr(modelView));
}

} // namespace fw
