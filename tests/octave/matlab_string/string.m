% MATLAB's string scalar (R2016b and later: "text" in double quotes), as
% far as the shipped tools ask of one: its class and its text. Octave has
% no string class; the tests put this folder on the path to call the
% tools as MATLAB users with strings do (matlab_string_scalar.m).
classdef string
  properties (Access = private)
    text = '';
  end
  methods
    function self = string (text)
      self.text = text;
    end
    function text = char (self)
      text = self.text;
    end
  end
end
