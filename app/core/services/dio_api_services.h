#pragma once

// The request service: sends requests and turns every failure into the error map.
class DioApiServices {};
