% MATLAB's mex, as far as the build script uses it, for its tests in
% Octave: mex (ARGS...) compiles and links as MATLAB's g++ configuration
% does (matlab_host_mex.m), and mex.getCompilerConfigurations names the
% selected C++ configuration. A class, so that Octave resolves both forms
% of the name as MATLAB resolves its function and its package.
classdef mex
  methods (Static)
    function cc = getCompilerConfigurations (language, which)
      global matlab_host
      cc = struct ('Name', 'g++', 'Manufacturer', 'GNU', 'Language', language, ...
                   'ShortName', 'g++', 'MexOpt', matlab_host.options_file);
      if (! matlab_host.compiler_selected)
        cc = cc([]);
      end
    end
  end
  methods
    function self = mex (varargin)
      matlab_host_mex (varargin{:});
    end
  end
end
