function s = matlab_string_scalar (text)
  % TEXT as MATLAB's string scalar "TEXT": Octave's own string class where
  % it has one, otherwise the stand-in of tests/octave/matlab_string.
  if (! exist ('string'))
    addpath (fullfile (fileparts (mfilename ('fullpath')), 'matlab_string'));
  end
  s = string (text);
end
