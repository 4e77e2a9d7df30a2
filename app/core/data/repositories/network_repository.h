#pragma once

// The catalogue of the services' endpoints.
class NetworkRepository {};
