// camera.h -- the perspective camera and loading its matrices into GL.
#pragma once

#include "platform/math/math_types.h"

#include <glm/mat4x4.hpp>

namespace fw {

// A perspective camera: a vertical field of view with an aspect ratio and clip planes, and an
// eye with a view direction and a world up direction that look-at keeps. Right-handed; the eye
// looks down its own -z axis.
class CameraPersp {
public:
    // Field of view 35 degrees, aspect 4:3, planes 0.1 and 1000, eye (28, 21, 28) looking at the
    // origin, up (0, 1, 0).
    CameraPersp();

    void setPerspective(float verticalFovDegrees, float aspectRatio, float nearPlane,
                        float farPlane);
    // Turns the view towards `target` from `eye`, keeping the world up direction. An eye on the
    // target keeps the previous view direction.
    void lookAt(const Vec3f& eye, const Vec3f& target);
    // Moves the eye and keeps the view direction.
    void setEyePoint(const Vec3f& eye) { eye_ = eye; }

    const Vec3f& getEyePoint() const { return eye_; }
    const Vec3f& getViewDirection() const { return viewDirection_; }
    float getFov() const { return fovDegrees_; } // vertical, degrees
    float getAspectRatio() const { return aspectRatio_; }
    float getNearClip() const { return nearClip_; }
    float getFarClip() const { return farClip_; }

    glm::mat4 getProjectionMatrix() const;
    glm::mat4 getModelViewMatrix() const;

private:
    float fovDegrees_ = 35.0f;
    float aspectRatio_ = 4.0f / 3.0f;
    float nearClip_ = 0.1f;
    float farClip_ = 1000.0f;
    Vec3f eye_{28.0f, 21.0f, 28.0f};
    Vec3f viewDirection_{0.0f, 0.0f, -1.0f};
    Vec3f worldUp_{0.0f, 1.0f, 0.0f};
};

// Loads the camera's projection into GL_PROJECTION and its model-view into GL_MODELVIEW, which
// stays the current matrix mode.
void setMatrices(const CameraPersp& camera);

} // namespace fw
